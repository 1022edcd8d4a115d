// Message loops on the Win32 API: the calling thread's system queue, read
// with GetMessage and PeekMessage and dispatched to the windows' procedures.
// Timers are the system's (SetTimer), measured in real time.
#include "platform/host/message_loop.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/host/win32/loop_state.h"

namespace platform {

namespace {

struct Loop_State {
    DWORD thread = 0;
    // Shared pointers let a caller copy a handler under the lock and run it after releasing the
    // lock, even if it is replaced meanwhile.
    std::shared_ptr<const Message_Handler> handler;
    std::shared_ptr<const Message_Handler> drop;
    std::size_t limit = 0;
    bool quit = false;
};

std::mutex loops_mutex;
std::map<const Message_Loop*, Loop_State> loops;
thread_local Message_Loop* current_loop = nullptr;

// Runs action on the loop's state while holding loops_mutex. The mutex is not recursive, so an
// action must not call With_State or a user's handler. A loop without an entry gets a default one.
template <class Action>
auto With_State(const Message_Loop* loop, Action action) {
    std::lock_guard<std::mutex> lock(loops_mutex);
    return action(loops[loop]);
}

// Reads and clears the flag under one lock, so each request is consumed once; a Quit made before
// Run makes that Run return at once.
bool Take_Quit(const Message_Loop* loop) {
    return With_State(loop, [](Loop_State& state) {
        bool quit = state.quit;
        state.quit = false;
        return quit;
    });
}

bool Is_Loop_Message(const MSG& msg) {
    return !msg.hwnd && (msg.message == win32::LOOP_WAKE || msg.message == win32::LOOP_MARK);
}

std::int64_t Now_Ms() {
    return static_cast<std::int64_t>(System_Clock().Monotonic() * 1000.0);
}

}  // namespace

namespace win32 {

std::shared_ptr<const Message_Handler> Current_Handler(bool drop) {
    if (!current_loop) return nullptr;
    return With_State(current_loop,
                      [drop](Loop_State& state) { return drop ? state.drop : state.handler; });
}

void Drop_Queued(HWND hwnd) {
    auto drop = Current_Handler(true);
    MSG msg;
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        // PeekMessage can return WM_QUIT whatever the window filter. It is posted again for the
        // outer loop, and the drain stops here because it would otherwise fetch the same message
        // forever.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!msg.hwnd || msg.message == WM_TIMER) continue;
        if (drop && *drop) (*drop)(msg.message, msg.wParam, msg.lParam);
    }
}

}  // namespace win32

Message_Loop::Message_Loop() {
    MSG msg;
    // Makes the thread's queue, so that posts to it succeed from now on.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    With_State(this, [](Loop_State& state) {
        state.thread = GetCurrentThreadId();
        return 0;
    });
    // The first loop made on a thread stays its current one; a second loop on that thread does not
    // replace it.
    if (!current_loop) current_loop = this;
}

Message_Loop::~Message_Loop() {
    // Must come before the erase: Drop_Queued looks up the drop handler in this loop's entry.
    if (current_loop == this) win32::Drop_Queued(nullptr);
    {
        std::lock_guard<std::mutex> lock(loops_mutex);
        loops.erase(this);
    }
    if (current_loop == this) current_loop = nullptr;
}

Message_Loop* Message_Loop::Current() {
    return current_loop;
}

void Message_Loop::Set_Handler(Message_Handler handler) {
    auto shared = std::make_shared<const Message_Handler>(std::move(handler));
    With_State(this, [&](Loop_State& state) {
        state.handler = shared;
        return 0;
    });
}

void Message_Loop::Set_Drop_Handler(Message_Handler handler) {
    auto shared = std::make_shared<const Message_Handler>(std::move(handler));
    With_State(this, [&](Loop_State& state) {
        state.drop = shared;
        return 0;
    });
}

void Message_Loop::Set_Queue_Limit(std::size_t limit) {
    With_State(this, [limit](Loop_State& state) {
        state.limit = limit;
        return 0;
    });
}

std::size_t Message_Loop::Queue_Limit() const {
    return With_State(this, [](Loop_State& state) { return state.limit; });
}

std::size_t Message_Loop::Queued() const {
    // The system's queue does not tell its length; whether it holds posted
    // messages is all that can be asked, and only by its own thread.
    return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE ? 1 : 0;
}

bool Message_Loop::Attach(HWND hwnd) {
    DWORD thread = With_State(this, [](Loop_State& state) { return state.thread; });
    return hwnd && ::IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == thread;
}

void Message_Loop::Run() {
    MSG msg;
    while (!Take_Quit(this)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // 0 means WM_QUIT and -1 an error; both end the loop without a call to Quit.
        if (got == 0 || got == -1) return;
        // The wake-up has no work of its own: it gets GetMessage to return so that the loop
        // condition looks at the quit flag again.
        if (Is_Loop_Message(msg)) continue;
        DispatchMessageA(&msg);
    }
}

void Message_Loop::Quit() {
    DWORD thread = With_State(this, [](Loop_State& state) {
        // The flag is set before the wake-up is posted; in the other order the loop could wake,
        // find no request and block again.
        state.quit = true;
        return state.thread;
    });
    PostThreadMessageA(thread, win32::LOOP_WAKE, 0, 0);
}

std::size_t Message_Loop::Pump_Pending() {
    static std::atomic<WPARAM> next_ticket{1};
    // The ticket tells this call's mark from that of a nested call made by a handler. If the outer
    // call has ticket 1 and the inner 2, the inner one discards mark 1 as a loop message and stops
    // at 2; the outer one then goes on until the queue is empty.
    const WPARAM ticket = next_ticket++;
    std::size_t delivered = 0;
    MSG msg;
    if (PostThreadMessageA(GetCurrentThreadId(), win32::LOOP_MARK, ticket, 0)) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Messages posted by handlers during this call lie behind the mark and wait for the
            // next call, so handlers that keep posting do not hold it here.
            if (!msg.hwnd && msg.message == win32::LOOP_MARK && msg.wParam == ticket) break;
            if (Is_Loop_Message(msg)) continue;
            DispatchMessageA(&msg);
            ++delivered;
        }
    }
    // Due timers: the system makes their messages when the queue is empty.
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        DispatchMessageA(&msg);
        ++delivered;
    }
    return delivered;
}

std::size_t Message_Loop::Pump_For(unsigned long ms) {
    const std::int64_t start = Now_Ms();
    std::size_t delivered = 0;
    for (;;) {
        delivered += Pump_Pending();
        // Checked after pumping, so even ms = 0 delivers what is pending once, and a Quit from a
        // handler ends the wait early.
        if (Take_Quit(this)) break;
        if (Now_Ms() - start >= static_cast<std::int64_t>(ms)) break;
        Sleep_Ms(1);
    }
    return delivered;
}

}  // namespace platform
