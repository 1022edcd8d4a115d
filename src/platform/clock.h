// One clock and one sleep for the whole system.
//
// Every wall-clock read (request pacing, ageing, timers) and every wait goes
// through System_Clock. Tests install a Fake_Clock so that nothing waits for
// real seconds and nothing depends on the date.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall-clock seconds since 1970 (the C library's time()).
    virtual std::time_t Now() = 0;
    // Monotonic seconds with sub-second resolution, for timers and rates.
    virtual double Monotonic() = 0;
    // Blocks the calling thread for the given milliseconds.
    virtual void Sleep_Ms(unsigned long ms) = 0;
};

// The clock of the real machine.
class Real_Clock final : public Clock {
  public:
    std::time_t Now() override;
    double Monotonic() override;
    void Sleep_Ms(unsigned long ms) override;
};

// A clock that only moves when told to. Sleep_Ms advances it at once (and
// records the wait), so code that waits runs without delay. Thread-safe.
class Fake_Clock final : public Clock {
  public:
    explicit Fake_Clock(std::time_t start = 1000000000);
    std::time_t Now() override;
    double Monotonic() override;
    void Sleep_Ms(unsigned long ms) override;

    void Advance(double seconds);
    // Every Sleep_Ms argument so far, in order.
    std::vector<unsigned long> Sleeps() const;
    unsigned long long Total_Slept_Ms() const;
    void Clear_Sleeps();
    // When set, Sleep_Ms also yields the thread briefly so that other threads
    // (a source's reader thread) can run while the caller "waits".
    void Yield_On_Sleep(bool on) { yield_on_sleep_ = on; }

  private:
    mutable std::mutex mutex_;
    double now_;
    std::vector<unsigned long> sleeps_;
    unsigned long long total_ms_ = 0;
    std::atomic<bool> yield_on_sleep_{false};
};

// The clock in force. Never null; the real clock by default.
Clock& System_Clock();
// Installs a clock (null restores the real one). The caller keeps ownership
// and must keep it alive while it is installed.
void Set_System_Clock(Clock* clock);

// RAII helper for tests: installs a clock for the lifetime of the object.
class Scoped_Clock {
  public:
    explicit Scoped_Clock(Clock& clock) { Set_System_Clock(&clock); }
    ~Scoped_Clock() { Set_System_Clock(nullptr); }
    Scoped_Clock(const Scoped_Clock&) = delete;
    Scoped_Clock& operator=(const Scoped_Clock&) = delete;
};

// Shorthands used throughout the system.
inline std::time_t Wall_Now() {
    return System_Clock().Now();
}
inline void Sleep_Ms(unsigned long ms) {
    System_Clock().Sleep_Ms(ms);
}
inline double Seconds_Between(std::time_t later, std::time_t earlier) {
    return std::difftime(later, earlier);
}

}  // namespace platform
