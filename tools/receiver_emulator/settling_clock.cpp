#include "receiver_emulator/settling_clock.h"

#include <chrono>

namespace emulator {

Settling_Clock::Settling_Clock(platform::Fake_Clock& base, std::function<bool()> settled,
                               int max_settle_ms)
    : base_(base),
      settled_(std::move(settled)),
      max_settle_ms_(max_settle_ms),
      owner_(std::this_thread::get_id()) {}

void Settling_Clock::Sleep_Ms(unsigned long ms) {
    // Only the test's own thread waits for the line: a reader thread that
    // waits would hold up the very reading it waits for.
    if (std::this_thread::get_id() == owner_ && settled_) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_settle_ms_);
        while (!settled_() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    base_.Sleep_Ms(ms);
}

}  // namespace emulator
