// The application object, the module state and the counting instance manager.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "contracts/host/a_ref_count_man.h"
#include "platform/host/instance_manager.h"
#include "platform/host/win_app.h"

namespace {

// Checks which application object the module state points at, and how the counting instance
// manager tallies objects by class name. This helper casts the current application across to
// ARefCountMan, so it gives null both when no application is set and when the one set is not an
// instance manager. The application tests share that one pointer and leave it null when they
// finish.
ARefCountMan* Instance_Manager_Of_Current_App() {
    return dynamic_cast<ARefCountMan*>(AfxGetModuleState()->m_pCurrentWinApp.load());
}

TEST(App, FirstApplicationObjectBecomesCurrentUntilDestroyed) {
    ASSERT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("host");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.Name(), "host");
        {
            CWinApp second;
            EXPECT_EQ(AfxGetApp(), &app) << "the first one stays";
        }
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(Instance_Manager_Of_Current_App(), nullptr) << "not an instance manager";
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(App, HostSetsTheCurrentApplicationObject) {
    // Being built first, counting is current already; storing plain and then counting shows that
    // the lookup follows the assignment, not the construction order.
    platform::Counting_App counting;
    CWinApp plain;
    AfxGetModuleState()->m_pCurrentWinApp = &plain;
    EXPECT_EQ(Instance_Manager_Of_Current_App(), nullptr);
    AfxGetModuleState()->m_pCurrentWinApp = &counting;
    ARefCountMan* manager = Instance_Manager_Of_Current_App();
    ASSERT_EQ(manager, static_cast<ARefCountMan*>(&counting));
    manager->ObjectCreated(0, "TiltData");
    EXPECT_EQ(counting.Live("TiltData"), 1);
    // The pointer was set by hand to a local object, so it is cleared before that object goes out
    // of scope.
    AfxGetModuleState()->m_pCurrentWinApp = nullptr;
}

TEST(Counting_Instance_Manager, CountsPerClassFromManyThreads) {
    platform::Counting_Instance_Manager manager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&manager, t] {
            // Two of the four threads use each name, so a class gets 2 x 1000 creations and 2 x
            // 999 destructions, which leaves 2 live.
            const char* name = t % 2 ? "RawObsBlock" : "PositionBlock";
            for (int i = 0; i < 1000; ++i) manager.ObjectCreated(0, name);
            for (int i = 0; i < 999; ++i) manager.ObjectDestroyed(0, name);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(manager.Created("RawObsBlock"), 2000);
    EXPECT_EQ(manager.Destroyed("PositionBlock"), 1998);
    EXPECT_EQ(manager.Live("RawObsBlock"), 2);
    EXPECT_EQ(manager.Total_Live(), 4);
    EXPECT_EQ(manager.Total_Created(), 4000);
    EXPECT_EQ(manager.Live_By_Class(),
              (std::map<std::string, long>{{"PositionBlock", 2}, {"RawObsBlock", 2}}));
    // A name that was never counted reads as zero.
    EXPECT_EQ(manager.Live("WAASData"), 0);
}

}  // namespace
