// The message loop of a host thread.
//
// Every window belongs to one loop and has its own queue. PostMessageA may be
// called from any thread; the messages are delivered, in the order they were
// posted, on the thread that runs the loop (Run, Pump_Pending or Pump_For).
// The loop also turns due timers into WM_TIMER messages, measured with
// platform::System_Clock().Monotonic().
//
// A window is bound to a loop when it is created: the loop given, else its
// parent's loop, else the loop of the creating thread (the loop constructed
// on that thread). A window must not be destroyed while its loop may be
// delivering to it: destroy it on the thread that runs the loop, or while the
// loop is not running. One thread at a time runs a loop.
//
// Every message that PostMessageA accepted (returned true for) ends in exactly
// one of two places:
//  - its window's WindowProc, when the loop delivers it. Messages that reach
//    CWnd::DefWindowProc (the default handling) go on to the loop's handler;
//  - the loop's drop handler, when the window is destroyed (DestroyWindow,
//    or the CWnd's destructor) or the loop itself is destroyed while the
//    message is still queued. The drop handler runs on the thread that
//    destroys the window or the loop, before that call returns.
// A host that receives data blocks therefore frees them in both handlers.
// Posting to a destroyed window, or to one whose loop is gone, fails.
//
// A loop may bound its queue (Set_Queue_Limit): while its windows hold that
// many queued messages, PostMessageA from any other thread waits until the
// loop has made room, so that a producer faster than the loop keeps memory
// bounded. Waiting posters go on once the loop has taken a quarter of the
// limit (at least one message), so that a producer and a loop at full speed
// do not wake each other for every message. Posts from the loop's own thread (the one that
// constructed it or last delivered for it) never wait, and a waiting post fails as soon as its
// window or the loop goes. A thread that waits for room must not hold
// anything the loop's thread needs to make progress.
//
// On Windows the loop is the thread's system queue (GetMessage, PeekMessage,
// DispatchMessage) and the windows are the system's: a window belongs to the
// thread that creates it, whatever loop is named; timers are the system's and
// run in real time; messages still queued when a window is destroyed on its
// own thread go to the drop handler; the queue limit is recorded but the
// system's queue is the bound; Queued answers only whether messages wait.
#pragma once

#include <cstddef>
#include <functional>

#include "contracts/host/window_types.h"

namespace platform {

using Message_Handler = std::function<void(UINT message, WPARAM wparam, LPARAM lparam)>;

class Message_Loop {
  public:
    // Becomes the loop of the constructing thread unless that thread has one.
    Message_Loop();
    // Hands the messages still queued for its windows to the drop handler;
    // the windows stay alive but no longer accept posts or timers.
    ~Message_Loop();
    Message_Loop(const Message_Loop&) = delete;
    Message_Loop& operator=(const Message_Loop&) = delete;

    // The loop of the calling thread, or null.
    static Message_Loop* Current();

    // Messages of this loop's windows that reach the default handling.
    void Set_Handler(Message_Handler handler);
    // Queued messages discarded because their window or this loop went away.
    void Set_Drop_Handler(Message_Handler handler);

    // Most messages this loop's windows may hold before posts from other
    // threads wait; 0 (the default) for no limit.
    void Set_Queue_Limit(std::size_t limit);
    std::size_t Queue_Limit() const;
    // Messages now queued for this loop's windows.
    std::size_t Queued() const;

    // Binds a live window that has no loop to this one.
    bool Attach(HWND hwnd);

    // Delivers messages and timers until Quit; waits while there is nothing
    // to do.
    void Run();
    // Ends Run (or Pump_For) at its next turn; callable from any thread.
    void Quit();

    // Queues the due timers, then delivers every message posted before the
    // call. Returns the number delivered.
    std::size_t Pump_Pending();
    // Pumps for the given milliseconds of the system clock, sleeping 1 ms
    // (platform::Sleep_Ms) between rounds; with a fake clock this steps
    // simulated time. Stops early on Quit. Returns the number delivered.
    std::size_t Pump_For(unsigned long ms);
};

}  // namespace platform
