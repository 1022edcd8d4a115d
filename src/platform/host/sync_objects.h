// Synchronisation objects of the host's window framework.
#pragma once

#include <condition_variable>
#include <mutex>

// Wait without time limit.
constexpr unsigned long INFINITE = 0xFFFFFFFFul;

class CSyncObject {
  public:
    virtual ~CSyncObject() = default;
    // Waits up to timeout_ms milliseconds of the system clock (INFINITE: no
    // limit, 0: just try); true when the object was obtained.
    virtual bool Lock(unsigned long timeout_ms = INFINITE) = 0;
    virtual bool Unlock() = 0;
};

// A counting semaphore. Lock takes one count, Unlock gives one back.
class CSemaphore : public CSyncObject {
  public:
    // The count starts at initial (clamped to 0..maximum); maximum is at least 1.
    explicit CSemaphore(long initial = 1, long maximum = 1);

    bool Lock(unsigned long timeout_ms = INFINITE) override;
    bool Unlock() override { return Unlock(1, nullptr); }
    // Gives back count units; fails, changing nothing, when the count would
    // exceed the maximum or count is not positive. previous receives the
    // count before the call.
    bool Unlock(long count, long* previous);

  private:
    bool Try_Take();

    std::mutex mutex_;
    std::condition_variable available_;
    long count_;
    const long maximum_;
};
