// Windows and the window functions of the host's window system.
//
// A CWnd object owns at most one window (m_hWnd). Messages posted to the
// window are delivered on its message loop (message_loop.h) to the virtual
// WindowProc; WM_TIMER goes on to OnTimer, everything else to the default
// handling, which passes it to the loop's handler.
//
// Thread safety: PostMessageA, IsWindow, SetTimer, KillTimer, EnableWindow
// and GetSafeHwnd may be called from any thread. Destroying a window belongs
// to the thread that runs its loop (or to a time when the loop is not running).
#pragma once

#include <atomic>

#include "contracts/host/window_types.h"

namespace platform {
class Message_Loop;
}

class CWnd {
  public:
    CWnd() = default;
    // Destroys the window if it still exists.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window, bound to the given loop, else to the parent's
    // loop, else to the loop of the calling thread. Nothing is shown. False
    // when this object has a window already.
    bool Create_Window(CWnd* parent = nullptr, platform::Message_Loop* loop = nullptr);
    // Destroys the window: its timers stop, its queued messages go to its
    // loop's drop handler. False when there is no window.
    virtual bool DestroyWindow();

    HWND GetSafeHwnd() const { return m_hWnd.load(); }

    bool PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT period_ms, TIMERPROC proc);
    bool KillTimer(UINT_PTR id);
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;

    // Called by the message loop for every message of this window.
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    // Default handling: passes the message to the loop's handler; answers 0.
    LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);

    // The window, null when there is none.
    std::atomic<HWND> m_hWnd{nullptr};

  protected:
    // WM_TIMER with the timer's id; by default the default handling.
    virtual void OnTimer(UINT_PTR id);
};

#if defined(_WIN32)
// On Windows these are the system's own functions (user32), declared as
// <windows.h> declares them; a window belongs to the thread that created it,
// and SetTimer and DestroyWindow work on that thread only.
extern "C" {
__declspec(dllimport) int __stdcall PostMessageA(HWND hwnd, UINT message, WPARAM wparam,
                                                 LPARAM lparam);
__declspec(dllimport) int __stdcall IsWindow(HWND hwnd);
__declspec(dllimport) UINT_PTR
    __stdcall SetTimer(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC proc);
__declspec(dllimport) int __stdcall KillTimer(HWND hwnd, UINT_PTR id);
__declspec(dllimport) int __stdcall EnableWindow(HWND hwnd, int enable);
__declspec(dllimport) int __stdcall IsWindowEnabled(HWND hwnd);
}
#else
// Queues a message for the window; false when the handle is not a live
// window that has a message loop.
bool PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
bool IsWindow(HWND hwnd);
// Starts (or restarts) a timer that posts WM_TIMER with wparam id to the
// window every period (at least 10 ms). Returns id, or 0 when the handle is
// no window with a loop, id is 0 or a callback is given.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC proc);
// Stops the timer and withdraws a WM_TIMER of it still queued; false when
// there is no such timer.
bool KillTimer(HWND hwnd, UINT_PTR id);
// Enables or disables input to the window; answers whether it was disabled
// before (false also for no window).
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
#endif
