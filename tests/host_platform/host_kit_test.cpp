// The host kit: the application object as interface manager, and the data
// target whose window runs on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/data_target.h"
#include "platform/host/host_application.h"

namespace {

using platform::Host_Application;
using platform::Host_Data_Target;

// Any registrable object.
class Registrable : public OvUnknown {
  public:
    // The registry test compares objects by address only, so these two operations need no
    // behaviour.
    OvUnknown* GetInterface(int) override { return nullptr; }
    int Release() override { return 0; }
};

TEST(Host_Application, AnswersItsInterfaceManagerAndCountsReferences) {
    Host_Application host;
    OvUnknown* found = host.GetInterface(OvInterMan::INTERFACE_ID);
    ASSERT_NE(found, nullptr);
    // Both sides are cast to the same base before comparing, since the bases of one object can lie
    // at different addresses.
    EXPECT_EQ(static_cast<OvInterMan*>(found), static_cast<OvInterMan*>(&host));
    EXPECT_EQ(host.GetInterface(101), nullptr);
    EXPECT_EQ(host.GetInterface(788), nullptr);
    EXPECT_EQ(host.References(), 1) << "only 102 hands out a reference";

    // The count goes from 1 to 2 here, then down to 1 and 0 by the releases. The third release
    // leaves it at 0 and is counted as an excess one instead.
    EXPECT_EQ(host.Hand_Over(), found);
    EXPECT_EQ(host.References(), 2);
    EXPECT_EQ(found->Release(), 1);
    EXPECT_EQ(found->Release(), 0);
    EXPECT_EQ(found->Release(), 0) << "never below zero";
    EXPECT_EQ(host.Excess_Releases(), 1);
    EXPECT_EQ(AfxGetApp(), &host) << "the first application object is the current one";
    // A cross cast: code that has only the application pointer can reach the reference counter
    // through it.
    EXPECT_EQ(dynamic_cast<ARefCountMan*>(AfxGetApp()), static_cast<ARefCountMan*>(&host));
}

TEST(Host_Application, KeepsRegisteredObjectsById) {
    Host_Application host;
    Registrable a, b;
    EXPECT_EQ(host.Registered(788), nullptr);
    host.Register(788, &a);
    host.Register(788, &b);
    host.Register(788, &a);  // once per id and object
    host.Register(5, &b);
    // A null object is ignored: it neither replaces b under 5 nor counts, so three of the six
    // calls are registrations.
    host.Register(5, nullptr);
    // With several objects under one id, the one registered first is returned.
    EXPECT_EQ(host.Registered(788), &a);
    EXPECT_EQ(host.All_Registered(788), (std::vector<OvUnknown*>{&a, &b}));
    EXPECT_EQ(host.Registrations(), 3);

    host.Unregister(788, &b);
    host.Unregister(788, &b);  // not there any more
    host.Unregister(6, &a);
    host.Unregister(788, &a);
    EXPECT_EQ(host.Registered(788), nullptr);
    EXPECT_EQ(host.Registered(5), &b);
    // Only the two calls that removed something count; the repeated one and the one for the unused
    // id 6 do not.
    EXPECT_EQ(host.Unregistrations(), 2);
}

struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::thread::id thread;
};

class Data_Target_Test : public ::testing::Test {
  protected:
    // The handler runs on the window's thread while the test reads from its own, so both go
    // through the mutex. It captures the fixture, which outlives the target local to the test.
    platform::Message_Handler Recorder() {
        return [this](UINT m, WPARAM w, LPARAM l) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({m, w, l, std::this_thread::get_id()});
        };
    }
    std::vector<Seen> Seen_Now() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

    std::mutex mutex;
    std::vector<Seen> seen;
};

// Also when the window's thread looks for posts every few ms instead of
// being woken for each.
TEST_F(Data_Target_Test, HandlerGetsEveryMessageOnTheWindowThreadInOrder) {
    for (unsigned poll_ms : {0u, 1u}) {
        SCOPED_TRACE(poll_ms);
        // The fixture serves both rounds; without this the second would find 1200 messages instead
        // of 600.
        seen.clear();
        Host_Data_Target::Options options;
        options.poll_ms = poll_ms;
        Host_Data_Target target(Recorder(), options);
        ASSERT_NE(target.GetWindow(), nullptr);
        const HWND hwnd = target.Hwnd();
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(target.GetInterface(102), nullptr);
        EXPECT_NE(target.Window_Thread(), std::this_thread::get_id());

        std::vector<std::thread> posters;
        for (int p = 0; p < 3; ++p) {
            posters.emplace_back([hwnd, p] {
                // wparam carries the running number and lparam the poster, so that the order can
                // be checked per poster afterwards.
                for (int i = 0; i < 200; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_DATA_BLOCK, i, p));
            });
        }
        for (std::thread& t : posters) t.join();
        // Flush comes after the joins, when all 600 messages are posted, so that the handler has
        // seen each of them before the copy is taken.
        ASSERT_TRUE(target.Flush());
        std::vector<Seen> all = Seen_Now();
        ASSERT_EQ(all.size(), 600u);
        EXPECT_EQ(target.Handled(), 600u);
        // The next number expected from each poster. Posters may interleave freely: 0 and 1 from
        // poster 0 with a 0 from poster 2 between them passes, but 1 before 0 from the same poster
        // fails.
        WPARAM next[3] = {0, 0, 0};
        for (const Seen& s : all) {
            EXPECT_EQ(s.message, WM_DATA_BLOCK);
            EXPECT_EQ(s.thread, target.Window_Thread());
            // The range is asserted first because lparam is used as an index into next.
            ASSERT_GE(s.lparam, 0);
            ASSERT_LT(s.lparam, 3);
            EXPECT_EQ(s.wparam, next[s.lparam]++) << "each poster's messages in its order";
        }

        target.Close();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_FALSE(PostMessageA(hwnd, WM_DATA_BLOCK, 1, 0)) << "a closed target takes nothing";
        EXPECT_FALSE(target.Flush());
        target.Close();  // a second Close does nothing
        // The post refused after Close does not count as dropped.
        EXPECT_EQ(target.Dropped(), 0u);
    }
}

TEST_F(Data_Target_Test, BoundedQueueHoldsAFastPosterBack) {
    // The handler holds the window thread until released, so the queue fills.
    std::mutex gate;
    // Locked before the target exists, so that the very first message finds the gate shut.
    gate.lock();
    std::atomic<int> handled{0};
    Host_Data_Target::Options options;
    options.queue_limit = 4;
    Host_Data_Target target(
        [&](UINT, WPARAM, LPARAM) {
            // Only the first message sees 0 and waits at the gate; later ones pass straight
            // through. The count rises before the wait, so it tells messages begun, not finished.
            if (handled.fetch_add(1) == 0) {
                gate.lock();
                gate.unlock();
            }
        },
        options);
    std::atomic<int> posted{0};
    std::thread poster([&] {
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(PostMessageA(target.Hwnd(), WM_DATA_BLOCK, i, 0));
            // Counted only after the post has returned, so a post that is being held back does not
            // show.
            ++posted;
        }
    });
    // One message in the handler, four queued, the poster waits.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (posted.load() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Gives the poster time to overrun the limit; without it, a 5 could be a value merely passed
    // on the way to 20.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // EXPECT, not ASSERT: returning here would destroy a thread that is still joinable, which
    // terminates the program.
    EXPECT_EQ(posted.load(), 5);
    // Unlocked by the thread that locked it, as std::mutex requires. The handler goes on, the
    // queue drains and the poster can finish its 20 posts.
    gate.unlock();
    poster.join();
    ASSERT_TRUE(target.Flush());
    EXPECT_EQ(handled.load(), 20);
}

}  // namespace
