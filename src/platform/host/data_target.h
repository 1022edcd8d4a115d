// A host's data target: a window with a message loop on a thread of its own.
// Every message posted to the window (data blocks from the decoder module
// arrive as WM_DATA_BLOCK) reaches the handler, on that thread, in posting
// order. A message still queued when the target closes goes to the drop
// handler instead (the handler when none is given), on the closing loop's
// thread, so that each block is seen exactly once and can be freed.
//
//   platform::Host_Data_Target target([](UINT m, WPARAM w, LPARAM) {
//       if (m == WM_DATA_BLOCK) Use_And_Release(w);
//   });
//   raw_decoder->Connect(&target);
//   ... decode ...
//   raw_decoder->Stop();
//   target.Close();
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "contracts/host/ov_data_target.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace platform {

class Host_Data_Target final : public OvDataTarget {
  public:
    struct Options {
        // Messages the window's queue may hold before posters wait (0: no limit).
        std::size_t queue_limit = 0;
        // Receives what is still queued when the target closes (empty: the handler).
        Message_Handler drop;
        // 0: the window's thread sleeps until a post comes. N: it takes what
        // was posted every N ms instead, so that a producer posting at full
        // speed does not pay for waking it message by message.
        unsigned poll_ms = 0;
    };

    // Starts the window's thread; the window exists when the constructor returns.
    explicit Host_Data_Target(Message_Handler handler);
    Host_Data_Target(Message_Handler handler, Options options);
    // Closes the target.
    ~Host_Data_Target();
    Host_Data_Target(const Host_Data_Target&) = delete;
    Host_Data_Target& operator=(const Host_Data_Target&) = delete;

    OvUnknown* GetInterface(int) override { return nullptr; }
    // The window, also after Close (its handle then is no window).
    CWnd* GetWindow() override { return &window_; }
    HWND Hwnd() const { return window_.GetSafeHwnd(); }

    // Waits until every message posted before the call has reached the
    // handler. False after Close or when called on the window's own thread.
    bool Flush();
    // Delivers what has been posted, ends the thread and destroys the window;
    // later posts fail. Not to be called from the handler.
    void Close();

    // Messages handed to the handler and to the drop handler so far.
    std::uint64_t Handled() const { return handled_.load(); }
    std::uint64_t Dropped() const { return dropped_.load(); }
    std::thread::id Window_Thread() const { return thread_id_; }

  private:
    // Private message that marks how far the window has got (wparam: ticket).
    static constexpr UINT FLUSH_MARK = WM_APP + 0x7F01;

    void Run(std::size_t queue_limit, unsigned poll_ms);
    void Reached(std::uint64_t ticket);

    Message_Handler handler_;
    Message_Handler drop_;
    CWnd window_;
    std::thread thread_;
    std::thread::id thread_id_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Message_Loop* loop_ = nullptr;
    bool started_ = false;
    bool closed_ = false;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t reached_ = 0;

    std::atomic<std::uint64_t> handled_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace platform
