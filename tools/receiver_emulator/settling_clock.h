// A test clock for talking to the emulator: time is a Fake_Clock's, so waits
// take no real time, but each wait of the thread that made the clock first
// lets the line settle (up to a real limit): the emulator has handled every
// byte written and the port has read every byte sent. So a wait of the
// decoder is long enough for the reply, however busy the machine.
//
//   platform::Fake_Clock fake;
//   fake.Yield_On_Sleep(true);
//   emulator::Settling_Clock clock(fake, [&] { return rx.In_Step(port.Bytes_Written(),
//                                                                port.Bytes_Read()); });
//   platform::Scoped_Clock use(clock);
#pragma once

#include <functional>
#include <thread>

#include "platform/clock.h"

namespace emulator {

class Settling_Clock final : public platform::Clock {
  public:
    Settling_Clock(platform::Fake_Clock& base, std::function<bool()> settled,
                   int max_settle_ms = 300);

    std::time_t Now() override { return base_.Now(); }
    double Monotonic() override { return base_.Monotonic(); }
    void Sleep_Ms(unsigned long ms) override;

  private:
    platform::Fake_Clock& base_;
    std::function<bool()> settled_;
    int max_settle_ms_;
    std::thread::id owner_;
};

}  // namespace emulator
