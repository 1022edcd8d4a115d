/*
 * Runs a window and its message loop on one dedicated thread and lets other threads wait for it.
 * The constructor blocks until Run has published the loop; posted messages then go to the handler,
 * or to the drop handler at shutdown. Flush sends a numbered mark through the same queue and
 * sleeps until Reached reports it. Close flushes, asks the loop to quit and joins the thread.
 */
#include "platform/host/data_target.h"

namespace platform {

Host_Data_Target::Host_Data_Target(Message_Handler handler)
    : Host_Data_Target(std::move(handler), Options{}) {}

Host_Data_Target::Host_Data_Target(Message_Handler handler, Options options)
    : handler_(std::move(handler)), drop_(std::move(options.drop)) {
    if (!drop_) drop_ = handler_;
    thread_ = std::thread(
        [this, limit = options.queue_limit, poll = options.poll_ms] { Run(limit, poll); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
    thread_id_ = thread_.get_id();
}

Host_Data_Target::~Host_Data_Target() {
    Close();
}

void Host_Data_Target::Run(std::size_t queue_limit, unsigned poll_ms) {
    Message_Loop loop;
    loop.Set_Queue_Limit(queue_limit);
    loop.Set_Handler([this](UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == FLUSH_MARK) return Reached(wparam);
        ++handled_;
        if (handler_) handler_(message, wparam, lparam);
    });
    loop.Set_Drop_Handler([this](UINT message, WPARAM wparam, LPARAM lparam) {
        // A mark dropped at shutdown still counts as reached, or its Flush would wait forever.
        if (message == FLUSH_MARK) return Reached(wparam);
        ++dropped_;
        if (drop_) drop_(message, wparam, lparam);
    });
    window_.Create_Window(nullptr, &loop);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loop_ = &loop;
        started_ = true;
    }
    changed_.notify_all();
    if (poll_ms == 0) {
        loop.Run();
    } else {
        for (;;) {
            loop.Pump_For(poll_ms);  // returns early on Quit, which only Close asks for
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) break;
        }
    }
    // Whatever was posted after the last turn goes to the drop handler here.
    window_.DestroyWindow();
    // The loop is a local of this function, so the shared pointer is cleared before it dies.
    std::lock_guard<std::mutex> lock(mutex_);
    loop_ = nullptr;
}

void Host_Data_Target::Reached(std::uint64_t ticket) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Marks are posted outside the mutex and may arrive as 2, then 1; reached_ stays 2.
        if (ticket > reached_) reached_ = ticket;
    }
    changed_.notify_all();
}

bool Host_Data_Target::Flush() {
    // The window's thread would wait here for a mark that only it can take.
    if (std::this_thread::get_id() == thread_id_) return false;
    std::uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_ || !loop_) return false;
        ticket = ++next_ticket_;
    }
    if (!PostMessageA(Hwnd(), FLUSH_MARK, static_cast<WPARAM>(ticket), 0)) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this, ticket] { return reached_ >= ticket; });
    return true;
}

void Host_Data_Target::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return;
    }
    // Must come before closed_ is set, since Flush refuses after that.
    Flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        if (loop_) loop_->Quit();
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
