// Blocks made on the decoder's thread and consumed on the host's window
// thread.
#include <gtest/gtest.h>

#include <thread>

#include "adaptor_rig.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

constexpr UINT WM_HOST_QUIT = WM_APP + 1;

TEST(Threaded_Host, BlocksCrossToTheHostThreadAndEndThereOnce) {
    platform::Counting_App app("threaded host");
    platform::Message_Loop loop;
    Host_Window window;
    ASSERT_TRUE(window.Create_Window(nullptr, &loop));
    window.on_other_message = [&loop] { loop.Quit(); };
    Host_Target target(&window);
    Fake_Raw_Decoder decoder;

    std::thread host([&loop] { loop.Run(); });
    constexpr int ROUNDS = 200;
    {
        Adaptor_Rig rig(&target, &decoder);
        for (int k = 0; k < ROUNDS; ++k) rig.Send_One_Of_Each();
        // Delivered in order: the host quits after the last block.
        EXPECT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_HOST_QUIT, 0, 0));
        host.join();
    }
    const std::vector<Received_Block> blocks = window.Received();
    EXPECT_EQ(blocks.size(), size_t{ROUNDS * Adaptor_Rig::BLOCKS_OF_ONE_EACH});
    EXPECT_EQ(app.Total_Created(), ROUNDS * Adaptor_Rig::BLOCKS_OF_ONE_EACH);
    EXPECT_EQ(app.Total_Live(), 0);
    EXPECT_EQ(app.Destroyed("RawObsBlock"), ROUNDS);
    EXPECT_EQ(app.Destroyed("WeatherData"), ROUNDS);
}

}  // namespace
}  // namespace adaptor_test
