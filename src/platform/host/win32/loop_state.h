// What a message loop keeps beside the system's queue on Windows: its
// handlers and the thread it belongs to. Internal to the window layer.
#pragma once

#include <windows.h>
#undef PostMessage
#undef DefWindowProc

#include <memory>

#include "platform/host/message_loop.h"

namespace platform::win32 {

// Thread messages of the loop itself (no window): a wake-up after Quit and
// the mark that ends Pump_Pending.
constexpr UINT LOOP_WAKE = WM_APP + 0x7F10;
constexpr UINT LOOP_MARK = WM_APP + 0x7F11;
// Sent to a window by a thread that does not own it: destroy yourself.
constexpr UINT DESTROY_REQUEST = WM_APP + 0x7F12;

// The handler (or drop handler) of the calling thread's loop; null when the
// thread has none or the loop has no such handler.
std::shared_ptr<const Message_Handler> Current_Handler(bool drop);

// Hands every message still queued for the window (or, with null, for any
// window of the calling thread) to the drop handler of the calling thread's
// loop. Timer messages are discarded.
void Drop_Queued(HWND hwnd);

}  // namespace platform::win32
