/*
 * Carries the CWnd methods and the free window functions over to Window_Registry. The methods pass
 * on their own handle, and the free functions answer a null handle with false or 0 before they
 * reach the registry.
 */
#include "platform/host/window.h"

#include "platform/host/message_loop.h"
#include "platform/host/posix/window_registry.h"

using platform::detail::Window_Registry;

bool CWnd::Create_Window(CWnd* parent, platform::Message_Loop* loop) {
    if (m_hWnd.load()) return false;
    Window_Registry& registry = Window_Registry::Get();
    // The loop named by the caller comes first, then the parent's, then the creating thread's.
    // With none of them the window is created loopless and refuses posts and timers until it is
    // attached.
    if (!loop && parent) loop = registry.Loop_Of(parent->GetSafeHwnd());
    if (!loop) loop = platform::Message_Loop::Current();
    m_hWnd = registry.Add_Window(this, loop);
    return true;
}

bool CWnd::DestroyWindow() {
    // The exchange gives the handle to one caller only, so a repeated call returns false and the
    // messages are handed over once.
    HWND hwnd = m_hWnd.exchange(nullptr);
    if (!hwnd) return false;
    Window_Registry::Get().Remove_Window(hwnd).Hand_Over();
    return true;
}

bool CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return PostMessageA(GetSafeHwnd(), message, wparam, lparam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT period_ms, TIMERPROC proc) {
    return ::SetTimer(GetSafeHwnd(), id, period_ms, proc);
}

bool CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(GetSafeHwnd(), id);
}

bool CWnd::EnableWindow(bool enable) {
    return ::EnableWindow(GetSafeHwnd(), enable);
}

bool CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(GetSafeHwnd());
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared pointer keeps the handler alive during the call, even if Set_Handler replaces it
    // meanwhile.
    auto handler = Window_Registry::Get().Handler_Of(GetSafeHwnd());
    if (handler && *handler) (*handler)(message, wparam, lparam);
    return 0;
}

bool PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!hwnd) return false;
    return Window_Registry::Get().Post(hwnd, {message, wparam, lparam});
}

bool IsWindow(HWND hwnd) {
    return hwnd && Window_Registry::Get().Is_Window(hwnd);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC proc) {
    // Timer callbacks are refused with 0; timers are delivered as WM_TIMER messages only.
    if (!hwnd || proc) return 0;
    return Window_Registry::Get().Set_Timer(hwnd, id, period_ms, platform::detail::Now_Us());
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
    return hwnd && Window_Registry::Get().Kill_Timer(hwnd, id);
}

bool EnableWindow(HWND hwnd, bool enable) {
    bool was_disabled = false;
    if (!hwnd || !Window_Registry::Get().Set_Enabled(hwnd, enable, was_disabled)) return false;
    // Answers the former state, not success: disabling an enabled window gives false, enabling it
    // again gives true.
    return was_disabled;
}

bool IsWindowEnabled(HWND hwnd) {
    return hwnd && Window_Registry::Get().Is_Enabled(hwnd);
}
