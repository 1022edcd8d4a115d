/*
 * Backs the system clock with the C++ standard clocks, and adds a hand-moved clock that keeps one
 * time in seconds for both wall and monotonic reads. System_Clock and Set_System_Clock share one
 * atomic pointer, so threads can switch and read the clock without a lock.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

std::time_t Real_Clock::Now() {
    return std::time(nullptr);
}

double Real_Clock::Monotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Real_Clock::Sleep_Ms(unsigned long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Fake_Clock::Fake_Clock(std::time_t start) : now_(static_cast<double>(start)) {}

std::time_t Fake_Clock::Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::time_t>(now_);
}

double Fake_Clock::Monotonic() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void Fake_Clock::Sleep_Ms(unsigned long ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // 1500 ms adds 1.5: from 1000000000, Monotonic() then gives 1000000001.5, while Now() cuts
        // the fraction off and gives 1000000001.
        now_ += ms / 1000.0;
        sleeps_.push_back(ms);
        total_ms_ += ms;
    }
    // Done after the lock is released, so other threads can use this clock during the pause.
    if (yield_on_sleep_) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void Fake_Clock::Advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += seconds;
}

std::vector<unsigned long> Fake_Clock::Sleeps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleeps_;
}

unsigned long long Fake_Clock::Total_Slept_Ms() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_ms_;
}

void Fake_Clock::Clear_Sleeps() {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.clear();
    total_ms_ = 0;
}

namespace {
Real_Clock real_clock;
std::atomic<Clock*> current_clock{&real_clock};
}  // namespace

Clock& System_Clock() {
    return *current_clock.load(std::memory_order_acquire);
}

void Set_System_Clock(Clock* clock) {
    // The release pairs with the acquire in System_Clock: a thread that gets the new pointer also
    // sees the clock it points to fully built.
    current_clock.store(clock ? clock : &real_clock, std::memory_order_release);
}

}  // namespace platform
