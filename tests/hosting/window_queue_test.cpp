// Windows, their message queues and timers as the host and the module use
// them, on the platform's own window system (the system's queue and timers
// on Windows), in real time: posts from several threads arrive in order on
// the window's thread, queued messages of a destroyed window go to the drop
// handler, timers tick until killed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host/data_target.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace {

TEST(Window_Queue, PostsFromThreadsArriveInOrderOnTheWindowThread) {
    constexpr int THREADS = 3;
    constexpr int POSTS = 2000;
    // Sized before the first post, because the handler uses lparam, 0 to 2, as an index. Only the
    // window's thread writes here, and the test reads after Flush.
    std::vector<std::vector<int>> seen(THREADS);
    std::atomic<bool> wrong_thread{false};
    // The handler needs the target, which does not exist yet when the handler is made. The pointer
    // is set before a poster starts, so no posted message finds it null.
    platform::Host_Data_Target* target_pointer = nullptr;
    platform::Host_Data_Target target([&](UINT message, WPARAM wparam, LPARAM lparam) {
        if (std::this_thread::get_id() != target_pointer->Window_Thread()) wrong_thread = true;
        if (message == WM_DATA_BLOCK) seen[static_cast<size_t>(lparam)].push_back(int(wparam));
    });
    target_pointer = &target;

    std::vector<std::thread> posters;
    for (int t = 0; t < THREADS; ++t)
        posters.emplace_back([&, t] {
            // The same i is tried until the post is taken, so a full queue neither loses a value
            // nor lets a later one overtake it.
            for (int i = 0; i < POSTS; ++i)
                while (!PostMessageA(target.Hwnd(), WM_DATA_BLOCK, WPARAM(i), LPARAM(t)))
                    std::this_thread::yield();  // a full system queue makes room soon
        });
    // Joined before Flush, so that all 6000 posts are queued when the flush begins.
    for (auto& p : posters) p.join();
    ASSERT_TRUE(target.Flush());
    EXPECT_FALSE(wrong_thread);
    // Order is promised per posting thread only; how the three sequences interleave is left open.
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(POSTS)) << "thread " << t;
        for (int i = 0; i < POSTS; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    // Kept aside because the checks after Close ask about the old handle.
    const HWND hwnd = target.Hwnd();
    target.Close();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageA(hwnd, WM_DATA_BLOCK, 0, 0)) << "closed target refuses";
}

TEST(Window_Queue, DestroyedWindowHandsItsQueuedMessagesToTheDropHandler) {
    platform::Message_Loop loop;
    std::vector<WPARAM> delivered, dropped;
    loop.Set_Handler([&](UINT m, WPARAM w, LPARAM) {
        if (m == WM_DATA_BLOCK) delivered.push_back(w);
    });
    loop.Set_Drop_Handler([&](UINT m, WPARAM w, LPARAM) {
        if (m == WM_DATA_BLOCK) dropped.push_back(w);
    });
    // Declared after the loop they use, so they are destroyed before it.
    CWnd first, second;
    ASSERT_TRUE(first.Create_Window(nullptr, &loop));
    ASSERT_TRUE(second.Create_Window(nullptr, &loop));
    HWND hwnd = first.GetSafeHwnd();
    for (WPARAM w : {1, 2, 3}) ASSERT_TRUE(first.PostMessage(WM_DATA_BLOCK, w, 0));
    ASSERT_TRUE(second.PostMessage(WM_DATA_BLOCK, 9, 0));

    EXPECT_TRUE(first.DestroyWindow());
    // Checked before the loop is pumped: the drop handler has run within DestroyWindow, in posting
    // order.
    EXPECT_EQ(dropped, (std::vector<WPARAM>{1, 2, 3}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageA(hwnd, WM_DATA_BLOCK, 4, 0));
    loop.Pump_Pending();
    EXPECT_EQ(delivered, (std::vector<WPARAM>{9})) << "the other window keeps its messages";
}

// Records the id of each tick. OnTimer runs while the test pumps the loop on its own thread, so
// the vector needs no lock.
class Ticking_Window : public CWnd {
  public:
    std::vector<UINT_PTR> ticks;

  protected:
    void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
};

TEST(Window_Queue, TimerTicksOnTheLoopUntilKilled) {
    platform::Message_Loop loop;
    Ticking_Window window;
    ASSERT_TRUE(window.Create_Window(nullptr, &loop));
    // SetTimer returns the timer's id, so 0 is left to mean failure.
    EXPECT_EQ(window.SetTimer(0, 10, nullptr), 0u) << "timer id 0 refused";
    ASSERT_EQ(window.SetTimer(7, 15, nullptr), 7u);
    // Three ticks of 15 ms need about 45 ms; the 100 rounds of 10 ms leave a slow machine about a
    // second.
    for (int round = 0; round < 100 && window.ticks.size() < 3; ++round) loop.Pump_For(10);
    ASSERT_GE(window.ticks.size(), 3u);
    for (UINT_PTR id : window.ticks) EXPECT_EQ(id, 7u);

    EXPECT_TRUE(window.KillTimer(7));
    EXPECT_FALSE(window.KillTimer(7)) << "no such timer any more";
    // A tick queued before the kill may still be delivered, so the queue is emptied before the
    // count is taken. The 60 ms that follow would have room for four more ticks.
    loop.Pump_Pending();
    const size_t after_kill = window.ticks.size();
    loop.Pump_For(60);
    EXPECT_EQ(window.ticks.size(), after_kill);
}

TEST(Window_Queue, QuitFromAnotherThreadEndsRun) {
    // Shared with the loop's thread, which outlives the test when Quit is lost.
    struct Shared {
        // Null until the loop exists and again after Run has ended, so the test has a loop to call
        // Quit on once it sees a value.
        std::atomic<platform::Message_Loop*> running{nullptr};
        std::promise<void> ended;
    };
    auto shared = std::make_shared<Shared>();
    std::future<void> ended = shared->ended.get_future();
    std::thread loop_thread([shared] {
        platform::Message_Loop loop;
        // Published before Run is entered, so Quit may arrive before the loop waits for its first
        // message and must still end it.
        shared->running = &loop;
        loop.Run();
        shared->running = nullptr;
        shared->ended.set_value();
    });
    while (!shared->running) std::this_thread::yield();
    shared->running.load()->Quit();
    if (ended.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Joining would hang if Quit was lost, and destroying a thread that is still joinable ends
        // the whole program, so the thread is let go before FAIL returns.
        loop_thread.detach();
        FAIL() << "Run did not end within ten seconds of Quit";
    }
    loop_thread.join();
}

}  // namespace
