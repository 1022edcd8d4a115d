// The real receivers' habits as the generator plays them: the clock that
// drifts, steps and jumps, the 8-bit smoothing count, the stop-and-go
// rover's marks and the epochs a recording misses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sample_streams.h"

namespace sample_streams {

constexpr double CLOCK_BIAS_S = 2.5e-4;  // the receiver clock's offset at the start, s

// The receiver's clock: an offset that drifts, steps by whole milliseconds
// and may jump once after the start; phases follow only the drift.
class Receiver_Clock {
  public:
    Receiver_Clock(const Receiver_Habits& habits, double start) : h_(habits), start_(start) {}
    // Moves to t (the epochs in order).
    void At(double t);
    double Offset() const { return CLOCK_BIAS_S + drifted_ + jump_ + steps_; }  // s
    double Phase_M() const;   // what the phases carry, m
    double Rate_Mps() const;  // the drift as a range rate

  private:
    Receiver_Habits h_;
    double start_;
    double drifted_ = 0.0, jump_ = 0.0, steps_ = 0.0;
};

// The smoothing count of each satellite: 4 a second while tracked, up to
// 400, of which the receiver keeps the low 8 bits (epoch: of the plan, the
// missing ones counted).
class Smoothing_Counts {
  public:
    uint8_t Count(int prn, int epoch, int interval);

  private:
    struct Track {
        int last_epoch = -1000, seconds = 0;  // never seen
    };
    std::map<int, Track> tracks_;
};

// Where a rover's antenna is at an epoch (east, north from the receiver) and
// the site it names: the marks lie 8 to 23 m apart.
struct Rover_State {
    std::string site;
    double east = 0, north = 0;
};
Rover_State Rover_At(const Plan& plan, int n);

// True for the epochs the recording misses.
bool Epoch_Missing(const Plan& plan, int n);

}  // namespace sample_streams
