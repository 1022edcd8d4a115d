// Steps of the receiver clock. The receiver keeps its clock within a
// millisecond of GPS time by stepping it by whole milliseconds (every 15-20
// minutes for a clock that drifts by 1 us/s); a step moves the time tags and
// every code by the same c x 1 ms and leaves the phases alone. Between steps
// the position record's clock offset follows the drift.
//
// Two kinds of evidence find a step, whatever the interval and the drift:
// - the observations: the change of code minus phase since the epoch before,
//   the same whole milliseconds for every satellite (a slip or a restarted
//   phase moves one satellite, not the median);
// - the clock offset of the position record: its change less the drift (the
//   record's own when it gives one, else the rate learnt from the intervals
//   without a step) lands on whole milliseconds, within a tolerance that
//   widens with the interval and with how little is known of the drift.
// A record without a fix has no offset; a gap stretches the interval to the
// last offset known. A change of the offset that no whole step explains is a
// jump: left as it is, and reported.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace observables {

// One satellite's code and phase at an epoch, both in metres.
struct Range_Sample {
    int key = 0;  // the satellite
    double code_m = 0.0, phase_m = 0.0;
};

// What one epoch tells of the receiver clock.
struct Clock_Reading {
    double time = 0.0;               // the time tag as sent, s
    std::optional<double> offset_s;  // the position record's clock offset; absent without a fix
    std::optional<double> drift;     // s/s, the record's drift; absent when it gives none
    std::vector<Range_Sample> ranges;
};

struct Clock_Finding {
    int step_ms = 0;               // whole ms the clock stepped here, sign as it moved
    std::optional<double> jump_s;  // a change of the offset that is no whole step, s
};

class Clock_Step_Detector {
  public:
    Clock_Finding Next(const Clock_Reading& reading);
    // The sum of the steps so far, ms.
    int Steps_Ms() const { return steps_ms_; }
    // Anything stepped since the start.
    bool Stepped() const { return stepped_; }
    void Restart();

  private:
    std::optional<int> Observed_Step(const Clock_Reading& reading);
    // The drift seen over an interval without a step (the change less the steps).
    void Learn_Rate(double drifted_s, double dt);

    // The first sample of a satellite at the epoch before.
    const Range_Sample* Previous_Sample(int key) const;
    void Keep_Previous(const std::vector<Range_Sample>& ranges);

    bool has_previous_ = false;
    std::vector<Range_Sample> previous_ranges_;
    // Where the first sample of each key below SMALL_KEYS lies in it (the
    // satellites' keys are), found without a search.
    static constexpr int SMALL_KEYS = 64;
    uint64_t previous_small_keys_ = 0;  // bit k: a sample with key k
    std::array<uint32_t, SMALL_KEYS> previous_index_{};
    std::vector<double> changes_;  // scratch: code-minus-phase changes, ms
    // The last epoch with an offset, and the steps found since.
    std::optional<double> last_offset_s_;
    double last_offset_time_ = 0.0;
    int steps_since_offset_ = 0;
    std::optional<double> rate_;  // learnt drift, s/s
    int steps_ms_ = 0;
    bool stepped_ = false;
};

}  // namespace observables
