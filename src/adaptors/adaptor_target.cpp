#include "adaptors/adaptor_target.h"

#include "platform/host/window.h"

bool Post_Block(OvDataTarget* target, OvRawDecoder* decoder, Posted_Block* block,
                On_Post_Failure how) {
    if (!block) return false;
    CWnd* window = target ? target->GetWindow() : nullptr;
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (hwnd && IsWindow(hwnd) &&
        PostMessageA(hwnd, WM_DATA_BLOCK, reinterpret_cast<WPARAM>(block),
                     reinterpret_cast<LPARAM>(decoder)))
        return true;
    ADataBlock* data = block->Data_Block();
    if (how == On_Post_Failure::Delete)
        data->Delete();
    else
        data->Release();
    return false;
}
