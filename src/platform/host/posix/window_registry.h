// The process-wide table behind the window functions: live windows with their
// message queues and timers, and the message loops that deliver them.
//
// Internal to the window layer; hosts and the module use window.h and
// message_loop.h. One mutex guards everything here; no user code (window
// procedures, handlers) is ever called while it is held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "contracts/host/window_types.h"
#include "platform/host/message_loop.h"

class CWnd;

namespace platform::detail {

struct Posted_Message {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// A message taken from a queue, to be handed to its window's procedure.
struct Delivery {
    CWnd* window;
    Posted_Message message;
};

// Messages that can no longer be delivered, with the handler of the loop that
// would have delivered them. Hand_Over calls it once per message.
struct Dropped_Messages {
    std::shared_ptr<const Message_Handler> drop;
    std::vector<Posted_Message> messages;
    void Hand_Over() const;
};

// Current monotonic time of the system clock in whole microseconds.
std::int64_t Now_Us();

class Window_Registry {
  public:
    static Window_Registry& Get();

    // Loops.
    void Add_Loop(Message_Loop* loop);
    // Unbinds the loop's windows; their queued messages are returned.
    Dropped_Messages Remove_Loop(Message_Loop* loop);
    Message_Loop* Loop_Of_This_Thread();
    void Set_Handler(Message_Loop* loop, Message_Handler handler);
    void Set_Drop_Handler(Message_Loop* loop, Message_Handler handler);
    void Set_Queue_Limit(Message_Loop* loop, std::size_t limit);
    std::size_t Queue_Limit(Message_Loop* loop);
    std::size_t Queued_For(Message_Loop* loop);
    void Quit(Message_Loop* loop);
    // True (and clears the request) when Quit was called since the last call.
    bool Take_Quit(Message_Loop* loop);
    // Queues WM_TIMER for every due timer of the loop's windows.
    void Queue_Due_Timers(Message_Loop* loop, std::int64_t now_us);
    std::uint64_t Last_Sequence();
    // The oldest message of the loop's windows posted up to the given sequence.
    std::optional<Delivery> Take_Next(Message_Loop* loop, std::uint64_t up_to);
    // Blocks until a message or a quit request is there, or a timer may be due.
    void Wait_For_Work(Message_Loop* loop);

    // Windows. A window without a loop can neither receive posts nor timers.
    HWND Add_Window(CWnd* window, Message_Loop* loop);
    Dropped_Messages Remove_Window(HWND hwnd);
    bool Attach(HWND hwnd, Message_Loop* loop);
    Message_Loop* Loop_Of(HWND hwnd);
    std::shared_ptr<const Message_Handler> Handler_Of(HWND hwnd);
    bool Is_Window(HWND hwnd);
    // Queues the message; waits for room while the window's loop is at its
    // queue limit, unless the caller is the loop's own thread.
    bool Post(HWND hwnd, const Posted_Message& message);
    UINT_PTR Set_Timer(HWND hwnd, UINT_PTR id, UINT period_ms, std::int64_t now_us);
    bool Kill_Timer(HWND hwnd, UINT_PTR id);
    // Returns false for no window; was_disabled receives the previous state.
    bool Set_Enabled(HWND hwnd, bool enable, bool& was_disabled);
    bool Is_Enabled(HWND hwnd);

  private:
    struct Queued {
        std::uint64_t sequence;
        Posted_Message message;
    };
    struct Timer {
        std::int64_t period_us = 0;
        std::int64_t next_due_us = 0;
        bool pending = false;  // a WM_TIMER for it is queued
    };
    struct Window_Entry {
        CWnd* window;
        Message_Loop* loop;
        std::deque<Queued> queue;
        std::map<UINT_PTR, Timer> timers;
        bool enabled = true;
    };
    struct Loop_Record {
        std::condition_variable wake;
        bool quit = false;
        std::set<std::uintptr_t> windows;
        std::shared_ptr<const Message_Handler> handler;
        std::shared_ptr<const Message_Handler> drop;
        std::size_t limit = 0;   // 0: posts never wait
        std::thread::id owner;   // the constructing thread
        std::thread::id runner;  // the thread that last took a message
    };

    Window_Entry* Find(HWND hwnd);
    Loop_Record* Find(Message_Loop* loop);
    void Wake(Window_Entry& entry);
    bool Has_Queued(const Loop_Record& record);
    std::size_t Queued_Count(const Loop_Record& record);
    bool Must_Wait_For_Room(Loop_Record& record);
    std::optional<std::int64_t> Next_Due(const Loop_Record& record);

    std::mutex mutex_;
    // Posters waiting for room in a full queue; woken whenever a queue
    // shrinks, a limit changes or a window or loop goes.
    std::condition_variable room_;
    std::uintptr_t next_handle_ = 1;
    // Written under the mutex; read without it by a loop that looks for new
    // posts before it goes to sleep.
    std::atomic<std::uint64_t> next_sequence_{1};
    std::unordered_map<std::uintptr_t, Window_Entry> windows_;
    std::unordered_map<Message_Loop*, std::unique_ptr<Loop_Record>> loops_;
    std::map<std::thread::id, Message_Loop*> thread_loops_;
};

}  // namespace platform::detail
