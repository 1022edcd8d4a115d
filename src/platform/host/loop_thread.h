// A message loop on a thread of its own, for a window whose creating thread
// runs none: the window is attached to it and its messages and timers are
// delivered there.
//
//   platform::Loop_Thread thread;
//   thread.Loop().Attach(window.GetSafeHwnd());
//   ...
//   thread.Stop();            // the loop ends; the window stays, loopless
//   window.DestroyWindow();
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/host/message_loop.h"

namespace platform {

class Loop_Thread {
  public:
    // Starts the thread; the loop exists when the constructor returns.
    Loop_Thread();
    // Stops the thread.
    ~Loop_Thread();
    Loop_Thread(const Loop_Thread&) = delete;
    Loop_Thread& operator=(const Loop_Thread&) = delete;

    // Valid until Stop.
    Message_Loop& Loop() { return *loop_; }
    std::thread::id Id() const { return thread_.get_id(); }
    // Ends the loop and joins its thread (the loop is destroyed on it: what
    // is still queued goes to its drop handler). Not from the loop's thread.
    void Stop();

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable started_;
    Message_Loop* loop_ = nullptr;
};

}  // namespace platform
