/*
 * Keeps a Message_Loop on the stack of its own thread and shares its address once it is built.
 */
#include "platform/host/loop_thread.h"

namespace platform {

Loop_Thread::Loop_Thread() {
    thread_ = std::thread([this] {
        Message_Loop loop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loop_ = &loop;
        }
        started_.notify_all();
        loop.Run();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    started_.wait(lock, [this] { return loop_ != nullptr; });
}

Loop_Thread::~Loop_Thread() {
    Stop();
}

void Loop_Thread::Stop() {
    // A second Stop, such as the destructor's after an explicit one, ends here.
    if (!thread_.joinable()) return;
    loop_->Quit();
    thread_.join();
    loop_ = nullptr;
}

}  // namespace platform
