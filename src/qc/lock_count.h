// The receiver's smoothing count of one signal: it counts up while the
// signal stays locked (to 400, where it stays) and starts again with a new
// lock. It is stored in 8 bits, so on a 20-s file it runs 80, 160, 240, 64,
// 144, 144 ...: a count that falls by wrapping is no new lock. A fall is a
// wrap when the count rose by what the rate seen before gives for the
// interval, or reached 400; a fall before any rate is known is taken as a
// wrap.
#pragma once

#include <optional>

namespace qc {

class Lock_Count {
  public:
    static constexpr long MAX_COUNT = 400;

    // The count as sent at a time (s): true when the receiver locked anew.
    bool Restarted(unsigned stored, double time);

  private:
    bool known_ = false;
    unsigned stored_ = 0;
    long full_ = 0;  // the count unwrapped
    double time_ = 0.0;
    std::optional<double> rate_;  // counts per second
};

}  // namespace qc
