// What a window does with its messages, the same on every system: the
// system's part (window.cpp in posix/ and win32/) delivers them here.
#include "platform/host/window.h"

CWnd::~CWnd() {
    CWnd::DestroyWindow();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        OnTimer(wparam);
        return 0;
    }
    return DefWindowProc(message, wparam, lparam);
}

void CWnd::OnTimer(UINT_PTR id) {
    DefWindowProc(WM_TIMER, id, 0);
}
