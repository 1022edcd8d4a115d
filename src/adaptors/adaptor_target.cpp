#include "adaptors/adaptor_target.h"

#include "contracts/host/ashtech_controls.h"
#include "contracts/host/record_outlet.h"
#include "platform/host/window.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The system's queue of a Windows thread holds a bounded number of posted
// messages: while it is full the post waits for the host to make room, as
// long as the window lives. Elsewhere the host's loop bounds its queue.
bool Post_Or_Wait(HWND hwnd, WPARAM block, LPARAM decoder) {
#if defined(_WIN32)
    for (;;) {
        if (PostMessageA(hwnd, WM_DATA_BLOCK, block, decoder)) return true;
        if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA || !IsWindow(hwnd)) return false;
        Sleep(1);
    }
#else
    return PostMessageA(hwnd, WM_DATA_BLOCK, block, decoder);
#endif
}

}  // namespace

bool Post_Block(OvDataTarget* target, OvRawDecoder* decoder, Posted_Block* block,
                On_Post_Failure how) {
    if (!block) return false;
    CWnd* window = target ? target->GetWindow() : nullptr;
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (hwnd && IsWindow(hwnd) &&
        Post_Or_Wait(hwnd, reinterpret_cast<WPARAM>(block), reinterpret_cast<LPARAM>(decoder)))
        return true;
    ADataBlock* data = block->Data_Block();
    if (how == On_Post_Failure::Delete)
        data->Delete();
    else
        data->Release();
    return false;
}

Record_Outlet* Outlet_Of(OvRawDecoder* decoder) {
    Ashtech_Controls* controls = Ashtech_Controls_Of(decoder);
    return controls ? controls->Outlet() : nullptr;
}

bool Adaptor_Target::Hand_Over(Posted_Block* block, On_Post_Failure how) const {
    if (Record_Outlet* outlet = Outlet(); outlet && block) {
        outlet->Other_Record(block);
        return true;
    }
    return Post_Block(target_, decoder_, block, how);
}
