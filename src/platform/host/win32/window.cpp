// Windows on the Win32 API: every CWnd owns a message-only window of one
// registered class, whose procedure hands the window's messages to the
// CWnd's WindowProc. System messages keep the system's default handling.
#include "platform/host/window.h"

#include <mutex>

#include "platform/host/win32/loop_state.h"

namespace {

constexpr char CLASS_NAME[] = "Ashtech_Message_Window";

LRESULT CALLBACK Window_Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == platform::win32::DESTROY_REQUEST) {
        // This runs on the window's own thread, which matters because PeekMessage reads only the
        // calling thread's queue and the drop handler is taken from that thread's loop.
        platform::win32::Drop_Queued(hwnd);
        // Detaches the CWnd first, so that messages sent during destruction get the default
        // handling instead of reaching the object.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd);
        return 0;
    }
    auto* window = reinterpret_cast<CWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // The pointer is still null while CreateWindowExA sends its creation messages, so those fall
    // through to the system's default handling, as do later messages below WM_USER other than
    // WM_TIMER.
    if (window && (message == WM_TIMER || message >= WM_USER))
        return window->WindowProc(message, wparam, lparam);
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Finds the module holding this code by the address of one of its functions, which also works
// inside a DLL. The reference count is left unchanged, so nothing has to be released.
HINSTANCE This_Module() {
    HMODULE module = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&Window_Procedure), &module);
    return module;
}

// Registration is tried once and its result kept: after a failure every later Create_Window fails
// too.
bool Register_Class() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = Window_Procedure;
        window_class.hInstance = This_Module();
        window_class.lpszClassName = CLASS_NAME;
        registered = RegisterClassA(&window_class) != 0;
    });
    return registered;
}

}  // namespace

// Both arguments are ignored here: the window belongs to the calling thread, and its messages
// arrive in that thread's queue.
bool CWnd::Create_Window(CWnd*, platform::Message_Loop*) {
    if (m_hWnd.load() || !Register_Class()) return false;
    HWND hwnd = CreateWindowExA(0, CLASS_NAME, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                This_Module(), nullptr);
    if (!hwnd) return false;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_hWnd = hwnd;
    return true;
}

bool CWnd::DestroyWindow() {
    // The exchange lets just one of several concurrent callers get the handle; the others see null
    // and answer false.
    HWND hwnd = m_hWnd.exchange(nullptr);
    if (!hwnd) return false;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        platform::win32::Drop_Queued(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd);
    } else if (::IsWindow(hwnd)) {
        // Only the owning thread destroys a window; it does so on its next
        // turn (at most a few seconds when it does not pump).
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        SendMessageTimeoutA(hwnd, platform::win32::DESTROY_REQUEST, 0, 0, SMTO_NORMAL, 5000,
                            nullptr);
    }
    return true;
}

bool CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return ::PostMessageA(GetSafeHwnd(), message, wparam, lparam) != 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT period_ms, TIMERPROC proc) {
    HWND hwnd = GetSafeHwnd();
    // A callback is refused because the system would call it instead of passing WM_TIMER to the
    // window procedure, and OnTimer would not run.
    return hwnd && id && !proc ? ::SetTimer(hwnd, id, period_ms, nullptr) : 0;
}

bool CWnd::KillTimer(UINT_PTR id) {
    HWND hwnd = GetSafeHwnd();
    return hwnd && ::KillTimer(hwnd, id) != 0;
}

bool CWnd::EnableWindow(bool enable) {
    HWND hwnd = GetSafeHwnd();
    return hwnd && ::EnableWindow(hwnd, enable) != 0;
}

bool CWnd::IsWindowEnabled() const {
    HWND hwnd = GetSafeHwnd();
    return hwnd && ::IsWindowEnabled(hwnd) != 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // The handler comes from the loop of the thread running this call, and its result is not
    // passed on.
    auto handler = platform::win32::Current_Handler(false);
    if (handler && *handler) (*handler)(message, wparam, lparam);
    return 0;
}
