#include "platform/host/sync_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

CSemaphore::CSemaphore(long initial, long maximum) : count_(0), maximum_(std::max(maximum, 1L)) {
    count_ = std::clamp(initial, 0L, maximum_);
}

bool CSemaphore::Try_Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0) return false;
    --count_;
    return true;
}

bool CSemaphore::Lock(unsigned long timeout_ms) {
    if (timeout_ms == INFINITE) {
        std::unique_lock<std::mutex> lock(mutex_);
        available_.wait(lock, [this] { return count_ > 0; });
        --count_;
        return true;
    }
    // A limited wait is measured with the system clock in steps of 1 ms, so
    // that a fake clock decides when it runs out.
    platform::Clock& clock = platform::System_Clock();
    const double deadline = clock.Monotonic() + timeout_ms / 1000.0;
    for (;;) {
        if (Try_Take()) return true;
        if (clock.Monotonic() >= deadline) return false;
        clock.Sleep_Ms(1);
    }
}

bool CSemaphore::Unlock(long count, long* previous) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (previous) *previous = count_;
    if (count <= 0 || count > maximum_ - count_) return false;
    count_ += count;
    // One unit wakes one waiter: the others would only find it taken.
    if (count == 1)
        available_.notify_one();
    else
        available_.notify_all();
    return true;
}
