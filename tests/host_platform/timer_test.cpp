// Window timers, measured with a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace {

using platform::Message_Loop;

// Records the clock time (ms since the fixture started) of each timer message.
class Timer_Window : public CWnd {
  public:
    explicit Timer_Window(double start) : start_(start) {}
    std::vector<std::pair<UINT_PTR, double>> fired;
    // Optional hook that lets a test act from inside the timer message, for example to kill the
    // timer.
    std::function<void(UINT_PTR)> on_timer;

  protected:
    void OnTimer(UINT_PTR id) override {
        // The entry is added before the hook runs, so a hook that counts the fired messages
        // includes the current one.
        fired.emplace_back(id, (platform::System_Clock().Monotonic() - start_) * 1000.0);
        if (on_timer) on_timer(id);
    }

  private:
    double start_;
};

class Timer_Test : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window.Create_Window()); }
    HWND Hwnd() { return window.GetSafeHwnd(); }
    std::size_t Fired() const { return window.fired.size(); }
    // Moving the clock delivers nothing by itself; the timers that fell due are served by the
    // pump.
    void Advance_And_Pump(double seconds) {
        clock.Advance(seconds);
        loop.Pump_Pending();
    }

    // The order of these members matters. The clock must exist before it is installed, and the
    // window's start time is read from it. Destruction runs backwards, so the window goes before
    // its loop and the loop before the clock.
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    Message_Loop loop;
    Timer_Window window{clock.Monotonic()};
};

TEST_F(Timer_Test, FiresEveryPeriodUntilKilled) {
    ASSERT_EQ(SetTimer(Hwnd(), 7, 1000, nullptr), 7u);
    // One millisecond short of the period gives nothing; the further 0.001 s reaches 1000 ms
    // exactly, and that is enough to fire.
    Advance_And_Pump(0.999);
    EXPECT_EQ(Fired(), 0u);
    Advance_And_Pump(0.001);
    ASSERT_EQ(Fired(), 1u);
    EXPECT_EQ(window.fired[0].first, 7u);
    loop.Pump_Pending();
    EXPECT_EQ(Fired(), 1u) << "one message per period";
    Advance_And_Pump(1.0);
    EXPECT_EQ(Fired(), 2u);

    EXPECT_TRUE(KillTimer(Hwnd(), 7));
    Advance_And_Pump(10.0);
    EXPECT_EQ(Fired(), 2u);
    EXPECT_FALSE(KillTimer(Hwnd(), 7)) << "already stopped";
}

TEST_F(Timer_Test, LateLoopGetsOneMessageAndKeepsNoBacklog) {
    ASSERT_EQ(window.SetTimer(1, 1000, nullptr), 1u);
    // Three periods have passed but one message arrives. The next is due a full period after it,
    // at 3.5 + 1.0 = 4.5 s, and not at 4.0 s.
    Advance_And_Pump(3.5);
    EXPECT_EQ(Fired(), 1u);
    Advance_And_Pump(0.5);  // 4.0 s: nothing owed from the missed periods
    EXPECT_EQ(Fired(), 1u);
    Advance_And_Pump(0.5);  // one period after the late message
    EXPECT_EQ(Fired(), 2u);
}

TEST_F(Timer_Test, SettingARunningTimerAgainRestartsIt) {
    ASSERT_EQ(SetTimer(Hwnd(), 3, 1000, nullptr), 3u);
    Advance_And_Pump(0.6);
    // Restarted at 0.6 s, the timer is due at 1.6 s and no longer at 1.0 s. Nothing has fired at
    // 1.2 s, and the last step of 0.4 s reaches the new time.
    ASSERT_EQ(SetTimer(Hwnd(), 3, 1000, nullptr), 3u);
    Advance_And_Pump(0.6);
    EXPECT_EQ(Fired(), 0u);
    Advance_And_Pump(0.4);
    EXPECT_EQ(Fired(), 1u);
}

TEST_F(Timer_Test, TimersOfOneWindowRunIndependently) {
    ASSERT_EQ(SetTimer(Hwnd(), 1, 300, nullptr), 1u);
    ASSERT_EQ(SetTimer(Hwnd(), 2, 500, nullptr), 2u);
    window.on_timer = [&](UINT_PTR id) {
        // The third message overall is timer 1's second, at 600 ms, so the timer is killed from
        // within its own message.
        if (id == 1 && Fired() == 3) KillTimer(Hwnd(), 1);
    };
    for (int i = 0; i < 20; ++i) Advance_And_Pump(0.1);
    // 300, 500, 600 (timer 1 is killed there), 1000, 1500, 2000 ms.
    std::vector<UINT_PTR> ids;
    for (const auto& f : window.fired) ids.push_back(f.first);
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{1, 2, 1, 2, 2, 2}));
}

TEST_F(Timer_Test, KillTimerWithdrawsAMessageAlreadyQueued) {
    // A plain window passes its message on to the loop's handler. Timer_Window keeps its timer
    // messages to itself, so the handler runs for the killer's post alone.
    CWnd killer;
    ASSERT_TRUE(killer.Create_Window());
    ASSERT_EQ(SetTimer(Hwnd(), 5, 1000, nullptr), 5u);
    // The post is older than the WM_TIMER the next pump queues, so the
    // killer runs first, with the timer message already waiting.
    loop.Set_Handler([&](UINT, WPARAM, LPARAM) { EXPECT_TRUE(KillTimer(Hwnd(), 5)); });
    killer.PostMessage(WM_APP);
    Advance_And_Pump(1.0);
    EXPECT_EQ(Fired(), 0u);
}

TEST_F(Timer_Test, PumpForStepsTheFakeClockAndFiresOnTime) {
    ASSERT_EQ(SetTimer(Hwnd(), 9, 250, nullptr), 9u);
    // The pump moves the fake clock itself, so nobody has to call Advance. A period of 250 ms
    // fires at 250, 500, 750 and 1000 ms.
    loop.Pump_For(1000);
    ASSERT_EQ(Fired(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Each message may be about one millisecond off, and the error must not add up over the
        // four periods.
        EXPECT_NEAR(window.fired[i].second, 250.0 * (i + 1), 1.01) << i;
    }
    EXPECT_NEAR(static_cast<double>(clock.Total_Slept_Ms()), 1000.0, 1.0);
}

TEST_F(Timer_Test, PeriodBelowTheMinimumIsRaisedToTenMilliseconds) {
    // A period of 0 is treated as 10 ms, so nothing comes at 9 ms and the message is there at 10
    // ms.
    ASSERT_EQ(SetTimer(Hwnd(), 4, 0, nullptr), 4u);
    Advance_And_Pump(0.009);
    EXPECT_EQ(Fired(), 0u);
    Advance_And_Pump(0.001);
    EXPECT_EQ(Fired(), 1u);
}

// Supplies a callback address for the refusal test; a call with a callback is turned down.
void Timer_Proc(HWND, UINT, UINT_PTR, unsigned long) {}

TEST_F(Timer_Test, SetTimerRefusals) {
    CWnd destroyed;
    ASSERT_TRUE(destroyed.Create_Window());
    // Read before the window is destroyed, because afterwards GetSafeHwnd gives null and this case
    // would be the same as the null handle.
    HWND dead = destroyed.GetSafeHwnd();
    destroyed.DestroyWindow();
    CWnd without_loop;
    // Created on a thread that has no loop, the window gets none. Created on this thread it would
    // join the fixture's loop.
    std::thread([&] { without_loop.Create_Window(); }).join();

    struct Case {
        const char* what;
        HWND hwnd;
        UINT_PTR id;
        TIMERPROC proc;
    };
    const Case cases[] = {
        {"null handle", nullptr, 1, nullptr},
        {"destroyed window", dead, 1, nullptr},
        {"window without loop", without_loop.GetSafeHwnd(), 1, nullptr},
        {"id 0", Hwnd(), 0, nullptr},
        {"callback", Hwnd(), 1, &Timer_Proc},
    };
    // An accepted timer returns its own id, so 0 is free to mean refusal, and for the same reason
    // 0 cannot serve as an id.
    for (const Case& c : cases) EXPECT_EQ(SetTimer(c.hwnd, c.id, 100, c.proc), 0u) << c.what;
    EXPECT_FALSE(KillTimer(nullptr, 1));
    EXPECT_FALSE(KillTimer(Hwnd(), 1)) << "never started";
}

TEST_F(Timer_Test, DestroyingTheWindowStopsItsTimers) {
    ASSERT_EQ(SetTimer(Hwnd(), 2, 100, nullptr), 2u);
    // Saved first, since the window gives up its handle when it is destroyed.
    HWND hwnd = Hwnd();
    window.DestroyWindow();
    EXPECT_FALSE(KillTimer(hwnd, 2));
    Advance_And_Pump(1.0);
    EXPECT_EQ(Fired(), 0u);
}

TEST_F(Timer_Test, RunNoticesTheClockMovedByAnotherThread) {
    // Run waits on the loop; the fake clock is moved on from another thread.
    ASSERT_EQ(SetTimer(Hwnd(), 6, 1000, nullptr), 6u);
    // Run ends through this Quit alone, so if the moved clock went unnoticed the test would hang
    // and not merely fail.
    window.on_timer = [&](UINT_PTR) { loop.Quit(); };
    // The clock may move before or after Run begins to wait, and the timer has to fire in both
    // cases.
    std::thread mover([&] { clock.Advance(1.0); });
    loop.Run();
    mover.join();
    EXPECT_EQ(Fired(), 1u);
}

}  // namespace
