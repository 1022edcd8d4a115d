// A message loop with a bounded queue: posters from other threads wait for room.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace {

using platform::Message_Loop;

// Real-time wait for a condition another thread brings about; false after 5 s.
template <typename Condition>
bool Eventually(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        // The time is looked at after the condition has failed, so a condition that already holds
        // gives true however late it is.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Gives a thread that should be blocked a real chance to run on wrongly.
void Let_Others_Run() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(Queue_Limit, UnboundedByDefault) {
    Message_Loop loop;
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    EXPECT_EQ(loop.Queue_Limit(), 0u);
    std::thread poster([&] {
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_APP, i, 0));
    });
    poster.join();
    // Nothing is pumped while the poster runs, so all 1000 messages pile up, and a single pump
    // then delivers them.
    EXPECT_EQ(loop.Queued(), 1000u);
    EXPECT_EQ(loop.Pump_Pending(), 1000u);
}

TEST(Queue_Limit, PosterWaitsUntilTheLoopMakesRoomAndKeepsItsOrder) {
    Message_Loop loop;
    std::vector<WPARAM> received;
    loop.Set_Handler([&](UINT, WPARAM w, LPARAM) { received.push_back(w); });
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    const HWND hwnd = window.GetSafeHwnd();
    // With a limit of 2 the first two posts return and the third blocks inside PostMessageA, so
    // posted stops at 2.
    loop.Set_Queue_Limit(2);
    EXPECT_EQ(loop.Queue_Limit(), 2u);

    std::atomic<int> posted{0};
    std::thread poster([&] {
        for (WPARAM i = 1; i <= 5; ++i) {
            ASSERT_TRUE(PostMessageA(hwnd, WM_APP, i, 0));
            ++posted;
        }
    });
    ASSERT_TRUE(Eventually([&] { return posted.load() == 2; }));
    // That something does not happen cannot be waited for, so the poster gets a fixed time in
    // which to go wrong.
    Let_Others_Run();
    EXPECT_EQ(posted.load(), 2) << "the third post waits for room";
    EXPECT_EQ(loop.Queued(), 2u);

    // The loop's own thread is never held up, even with the queue full.
    EXPECT_TRUE(PostMessageA(hwnd, WM_APP, 100, 0));
    EXPECT_EQ(loop.Queued(), 3u);

    // Six messages are due: five from the poster and the 100 posted here. Pumping must go on until
    // all are in, because each pump makes the room the poster needs, and joining earlier could
    // block for good.
    while (received.size() < 6) {
        loop.Pump_Pending();
        std::this_thread::yield();
    }
    poster.join();
    EXPECT_EQ(posted.load(), 5);
    std::vector<WPARAM> from_poster;
    // The 100 came from another thread, so it is left out before the poster's own order is
    // compared.
    for (WPARAM w : received)
        if (w != 100) from_poster.push_back(w);
    EXPECT_EQ(from_poster, (std::vector<WPARAM>{1, 2, 3, 4, 5}));
    EXPECT_EQ(loop.Queued(), 0u);
}

TEST(Queue_Limit, WaitingPosterGoesOnOnceAQuarterOfTheQueueIsFree) {
    Message_Loop loop;
    std::atomic<bool> posted{false};
    std::vector<bool> posted_after_taking;  // one entry per message taken
    // With a limit of 8, a quarter is 2 places. Taking message 0 leaves 7 queued and the poster
    // asleep; taking message 1 leaves 6 and wakes it.
    loop.Set_Handler([&](UINT, WPARAM w, LPARAM) {
        if (w == 0) Let_Others_Run();  // the first taken: room for one
        // Stays inside the second message's handler until the poster is through, so that its entry
        // shows the state with two places free and not a later one.
        if (w == 1) Eventually([&] { return posted.load(); });
        posted_after_taking.push_back(posted.load());
    });
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    const HWND hwnd = window.GetSafeHwnd();
    loop.Set_Queue_Limit(8);
    // Fills the queue exactly to its limit, so the ninth post, from the other thread, has to wait.
    for (WPARAM i = 0; i < 8; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_APP, i, 0));

    std::thread poster([&] {
        EXPECT_TRUE(PostMessageA(hwnd, WM_APP, 8, 0));
        posted = true;
    });
    Let_Others_Run();
    ASSERT_FALSE(posted.load()) << "a full queue";
    loop.Pump_Pending();
    poster.join();
    // Guards the two index reads that follow.
    ASSERT_GE(posted_after_taking.size(), 2u);
    EXPECT_FALSE(posted_after_taking[0]) << "not woken for the first message taken of eight";
    EXPECT_TRUE(posted_after_taking[1]) << "but once a quarter of the queue is free";
}

TEST(Queue_Limit, WaitingPostFailsWhenItsWindowIsDestroyed) {
    Message_Loop loop;
    int dropped = 0;
    // Counts messages that were accepted into the queue but will not be delivered.
    loop.Set_Drop_Handler([&](UINT, WPARAM, LPARAM) { ++dropped; });
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    const HWND hwnd = window.GetSafeHwnd();
    loop.Set_Queue_Limit(1);
    ASSERT_TRUE(PostMessageA(hwnd, WM_APP, 1, 0));

    // -1 means the post has not returned yet, 0 that it was refused and 1 that it was accepted.
    std::atomic<int> result{-1};
    std::thread poster([&] { result = PostMessageA(hwnd, WM_APP, 2, 0) ? 1 : 0; });
    Let_Others_Run();
    EXPECT_EQ(result.load(), -1) << "still waiting";
    // Has two effects: the queued message 1 goes to the drop handler, and the waiting post of
    // message 2 returns false. Without the second the join would never end.
    window.DestroyWindow();
    poster.join();
    EXPECT_EQ(result.load(), 0);
    // Message 2 never got into the queue, so it is not dropped; its poster learns of the failure
    // from the return value.
    EXPECT_EQ(dropped, 1) << "the message that was queued";
}

TEST(Queue_Limit, RaisingTheLimitLetsWaitingPostersOn) {
    Message_Loop loop;
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    loop.Set_Queue_Limit(1);
    ASSERT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_APP, 1, 0));
    std::atomic<bool> done{false};
    std::thread poster([&] {
        EXPECT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_APP, 2, 0));
        done = true;
    });
    Let_Others_Run();
    EXPECT_FALSE(done.load());
    // 0 lifts the limit altogether. No message has been taken, so the poster can go on for this
    // reason alone, and both messages are then queued.
    loop.Set_Queue_Limit(0);
    poster.join();
    EXPECT_EQ(loop.Queued(), 2u);
}

}  // namespace
