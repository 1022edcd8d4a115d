// Windows, posting and the message loop.
#include "platform/host/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/host/message_loop.h"

namespace {

using platform::Message_Loop;

// Checks how windows and message loops work together. A post puts a message into the queue of the
// window's loop; a pump or Run then delivers it to WindowProc on the thread that runs the loop,
// and what is left to the default handling reaches the loop's handler. Messages that can no longer
// be delivered go to the drop handler, which matters because wparam may carry a heap block that
// somebody has to free. A window joins the loop it is given, its parent's loop or the current loop
// of the creating thread.
struct Received {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::thread::id thread;
};

// A window that records what reaches it, then leaves it to the default.
class Recording_Window : public CWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        // Recorded before the hook runs, so a hook that checks the number received counts this
        // message too.
        received.push_back({message, wparam, lparam, std::this_thread::get_id()});
        if (on_message) on_message();
        return CWnd::WindowProc(message, wparam, lparam);
    }
    std::vector<Received> received;
    std::function<void()> on_message;
};

// Each block a host receives is a heap object it must free.
struct Block {
    int value;
};

// The pointer travels as an integer in wparam. Once a post is accepted the receiver has to free
// the block; if it is refused the block stays with the poster.
WPARAM As_Param(Block* block) {
    return reinterpret_cast<WPARAM>(block);
}

void Free_Block(UINT message, WPARAM wparam, LPARAM, int& freed) {
    // Must come before the cast: in other messages wparam is a plain number, and deleting it as a
    // pointer would be undefined behaviour.
    if (message != WM_DATA_BLOCK) return;
    delete reinterpret_cast<Block*>(wparam);
    ++freed;
}

TEST(Window, HandleIsWindowUntilDestroyed) {
    Message_Loop loop;
    Recording_Window window;
    EXPECT_FALSE(IsWindow(nullptr));
    ASSERT_TRUE(window.Create_Window());
    // Kept so that the old handle can be tried after the window has given it up.
    HWND hwnd = window.GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(window.Create_Window()) << "a CWnd owns one window";

    // The first call destroys the window and clears the object's handle, so a second call finds
    // nothing and returns false. The object can then create a new window.
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(window.DestroyWindow());
    EXPECT_FALSE(PostMessageA(hwnd, WM_APP, 1, 2));

    // A new window never gets the old handle back.
    ASSERT_TRUE(window.Create_Window());
    EXPECT_NE(window.GetSafeHwnd(), hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Window, DestructorDestroysTheWindow) {
    Message_Loop loop;
    // Declared outside the block, so the handle outlives the window object and can be tested after
    // the destructor.
    HWND hwnd;
    {
        CWnd window;
        ASSERT_TRUE(window.Create_Window());
        hwnd = window.GetSafeHwnd();
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageA(hwnd, WM_DATA_BLOCK, 0, 0));
}

TEST(Window, PostedMessagesWaitUntilTheLoopPumps) {
    Message_Loop loop;
    Recording_Window window;
    ASSERT_TRUE(window.Create_Window());
    // A negative lparam has to arrive with its sign, as the check for -20 below confirms.
    EXPECT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_APP + 1, 10, -20));
    EXPECT_TRUE(window.PostMessage(WM_APP + 2, 11, 21));
    EXPECT_TRUE(window.received.empty());

    EXPECT_EQ(loop.Pump_Pending(), 2u);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].message, WM_APP + 1);
    EXPECT_EQ(window.received[0].wparam, 10u);
    EXPECT_EQ(window.received[0].lparam, -20);
    EXPECT_EQ(window.received[1].message, WM_APP + 2);
    // Delivered messages have left the queue, so a second pump finds none.
    EXPECT_EQ(loop.Pump_Pending(), 0u);
}

TEST(Window, OneLoopDeliversItsWindowsInPostingOrder) {
    Message_Loop loop;
    Recording_Window first, second;
    ASSERT_TRUE(first.Create_Window());
    ASSERT_TRUE(second.Create_Window());
    std::vector<int> order;
    first.on_message = [&] { order.push_back(1); };
    second.on_message = [&] { order.push_back(2); };
    // The posts alternate between the windows, so delivery window by window would show up as a
    // different order.
    PostMessageA(second.GetSafeHwnd(), WM_APP, 0, 0);
    PostMessageA(first.GetSafeHwnd(), WM_APP, 0, 0);
    PostMessageA(second.GetSafeHwnd(), WM_APP, 0, 0);
    loop.Pump_Pending();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2}));
}

TEST(Window, MessagesPostedWhileDeliveringWaitForTheNextPump) {
    Message_Loop loop;
    Recording_Window window;
    ASSERT_TRUE(window.Create_Window());
    // Each delivery posts a successor. If a pump also took messages posted during its own run,
    // this one would never end.
    window.on_message = [&] { window.PostMessage(WM_APP, 0, 0); };
    window.PostMessage(WM_APP, 0, 0);
    EXPECT_EQ(loop.Pump_Pending(), 1u);
    EXPECT_EQ(loop.Pump_Pending(), 1u);
    // Without the hook the message still queued is delivered and posts no successor, so the pump
    // after it finds nothing.
    window.on_message = nullptr;
    EXPECT_EQ(loop.Pump_Pending(), 1u);
    EXPECT_EQ(loop.Pump_Pending(), 0u);
}

TEST(Window, PostsFromOtherThreadsArriveOnTheLoopThreadInOrder) {
    constexpr WPARAM PER_THREAD = 2000;
    Message_Loop loop;
    Recording_Window window;
    ASSERT_TRUE(window.Create_Window());
    HWND hwnd = window.GetSafeHwnd();
    window.on_message = [&] {
        // Ends Run at the last of the 2 x 2000 messages. The hook runs on the loop thread, which
        // also fills the list, so the size needs no lock.
        if (window.received.size() == 2 * PER_THREAD) loop.Quit();
    };
    auto poster = [hwnd](UINT message) {
        for (WPARAM i = 0; i < PER_THREAD; ++i) ASSERT_TRUE(PostMessageA(hwnd, message, i, 0));
    };
    // The two posters use different message numbers, which is how the receiving side tells them
    // apart later.
    std::thread a(poster, WM_APP + 1);
    std::thread b(poster, WM_APP + 2);
    loop.Run();
    a.join();
    b.join();

    ASSERT_EQ(window.received.size(), 2 * PER_THREAD);
    // Next number expected from each poster. The two streams may mix, but each must count up
    // without gaps.
    WPARAM next[2] = {0, 0};
    for (const Received& r : window.received) {
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        int poster_index = r.message == WM_APP + 1 ? 0 : 1;
        EXPECT_EQ(r.wparam, next[poster_index]++) << "message order of one poster kept";
    }
}

TEST(Window, LoopRunningOnItsOwnThreadDeliversThere) {
    Message_Loop loop;
    Recording_Window window;
    // The loop is passed in explicitly, and it is run by another thread than the one that creates
    // the window here.
    ASSERT_TRUE(window.Create_Window(nullptr, &loop));
    window.on_message = [&] {
        if (window.received.size() == 3) loop.Quit();
    };
    std::thread::id loop_thread;
    std::thread runner([&] {
        // Written before Run starts and read after the join, so no lock is needed.
        loop_thread = std::this_thread::get_id();
        loop.Run();
    });
    // These posts may come before the runner has reached Run; they then wait in the queue.
    for (int i = 0; i < 3; ++i) PostMessageA(window.GetSafeHwnd(), WM_APP, 0, 0);
    runner.join();
    ASSERT_EQ(window.received.size(), 3u);
    for (const Received& r : window.received) EXPECT_EQ(r.thread, loop_thread);
}

TEST(Window, QuitBeforeRunEndsItsFirstTurn) {
    Message_Loop loop;
    Recording_Window window;
    ASSERT_TRUE(window.Create_Window());
    window.PostMessage(WM_APP, 0, 0);
    // The request is remembered until Run starts. Run still delivers the message already queued
    // and then returns, where otherwise it would wait for more.
    loop.Quit();
    loop.Run();
    EXPECT_EQ(window.received.size(), 1u);
}

TEST(Window, DefaultHandlingReachesTheLoopHandler) {
    Message_Loop loop;
    // A plain CWnd leaves the message to the default handling, so the loop's handler is the place
    // that frees the block.
    CWnd host_window;
    ASSERT_TRUE(host_window.Create_Window());
    int freed = 0;
    loop.Set_Handler([&](UINT m, WPARAM w, LPARAM l) { Free_Block(m, w, l, freed); });
    Block* block = new Block{5};
    ASSERT_TRUE(PostMessageA(host_window.GetSafeHwnd(), WM_DATA_BLOCK, As_Param(block), 77));
    loop.Pump_Pending();
    EXPECT_EQ(freed, 1);
}

TEST(Window, DestroyingAWindowHandsItsQueuedMessagesToTheDropHandler) {
    Message_Loop loop;
    int freed = 0;
    // Takes over the freeing of blocks that no window will receive; without it the three below
    // would leak.
    loop.Set_Drop_Handler([&](UINT m, WPARAM w, LPARAM l) { Free_Block(m, w, l, freed); });
    Recording_Window window;
    ASSERT_TRUE(window.Create_Window());
    HWND hwnd = window.GetSafeHwnd();
    for (int i = 0; i < 3; ++i) {
        Block* block = new Block{i};
        ASSERT_TRUE(PostMessageA(hwnd, WM_DATA_BLOCK, As_Param(block), 0));
    }
    window.DestroyWindow();
    EXPECT_EQ(freed, 3);
    // A post after destruction is refused; the poster keeps its block.
    Block late{9};
    EXPECT_FALSE(PostMessageA(hwnd, WM_DATA_BLOCK, As_Param(&late), 0));
    EXPECT_EQ(loop.Pump_Pending(), 0u);
    EXPECT_TRUE(window.received.empty());
}

TEST(Window, DestroyingTheLoopDropsQueuedMessagesAndRefusesLaterPosts) {
    int freed = 0;
    // Declared outside the block so that it is still there when the loop is destroyed.
    CWnd window;
    {
        Message_Loop loop;
        loop.Set_Drop_Handler([&](UINT m, WPARAM w, LPARAM l) { Free_Block(m, w, l, freed); });
        ASSERT_TRUE(window.Create_Window());
        ASSERT_TRUE(PostMessageA(window.GetSafeHwnd(), WM_DATA_BLOCK, As_Param(new Block{1}), 0));
    }
    // Destroying the loop passed the queued block to the drop handler, as destroying the window
    // would have done.
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(IsWindow(window.GetSafeHwnd())) << "the window outlives its loop";
    // The handle is still valid but has no loop behind it, so the post is refused.
    EXPECT_FALSE(PostMessageA(window.GetSafeHwnd(), WM_DATA_BLOCK, 0, 0));
    EXPECT_EQ(Message_Loop::Current(), nullptr);
}

TEST(Window, WindowWithoutLoopRefusesPostsUntilAttached) {
    Message_Loop* loop_of_thread = nullptr;
    CWnd window;
    // A thread that has made no loop has no current one, so the window created there is attached
    // to nothing.
    std::thread([&] {
        loop_of_thread = Message_Loop::Current();
        window.Create_Window();
    }).join();
    EXPECT_EQ(loop_of_thread, nullptr);
    HWND hwnd = window.GetSafeHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageA(hwnd, WM_APP, 0, 0));

    Message_Loop loop;
    int handled = 0;
    loop.Set_Handler([&](UINT, WPARAM, LPARAM) { ++handled; });
    // Attaching is all the window lacked; the same handle accepts posts from here on.
    ASSERT_TRUE(loop.Attach(hwnd));
    EXPECT_TRUE(PostMessageA(hwnd, WM_APP, 0, 0));
    loop.Pump_Pending();
    EXPECT_EQ(handled, 1);

    Message_Loop other;  // not this thread's loop: the first one is
    EXPECT_EQ(Message_Loop::Current(), &loop);
    EXPECT_FALSE(other.Attach(hwnd)) << "a window belongs to one loop";
}

TEST(Window, ChildJoinsItsParentsLoop) {
    // The first loop becomes this thread's current one. The parent is given the second, so the
    // child can have got that loop from its parent alone.
    Message_Loop loop;
    Message_Loop other;
    CWnd parent, child;
    ASSERT_TRUE(parent.Create_Window(nullptr, &other));
    ASSERT_TRUE(child.Create_Window(&parent));
    int on_other = 0;
    other.Set_Handler([&](UINT, WPARAM, LPARAM) { ++on_other; });
    child.PostMessage(WM_APP);
    // Shows that the child did not fall back on the thread's current loop.
    EXPECT_EQ(loop.Pump_Pending(), 0u);
    EXPECT_EQ(other.Pump_Pending(), 1u);
    EXPECT_EQ(on_other, 1);
}

TEST(Window, EnableWindowReportsThePreviousState) {
    Message_Loop loop;
    CWnd window;
    ASSERT_TRUE(window.Create_Window());
    HWND hwnd = window.GetSafeHwnd();
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    // The result tells whether the window was disabled before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(EnableWindow(hwnd, false)) << "was enabled";
    EXPECT_FALSE(window.IsWindowEnabled());
    EXPECT_TRUE(EnableWindow(hwnd, true)) << "was disabled";
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    window.DestroyWindow();
    // A destroyed window also gives false, so this result alone does not tell "was enabled" from
    // "no such window".
    EXPECT_FALSE(EnableWindow(hwnd, true));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
}

}  // namespace
