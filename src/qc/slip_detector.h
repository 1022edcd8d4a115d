// Cycle slips of one satellite found in its data: the loss-of-lock bits and
// the receiver's lock count (not at the second epoch of an arc, where
// only a flag or a combination tells a slip), and for two frequencies the Melbourne-Wuebbena
// (wide-lane) and the geometry-free combinations, for one the code-minus-phase. A value that jumps
// away from its arc beyond 4 sigma of its running scatter (or a wide-lane value one whole cycle
// from the one before) is a slip; the arc then starts afresh from it.
#pragma once

#include <optional>
#include <string>

#include "qc/frequencies.h"
#include "qc/statistics.h"

namespace qc {

struct Slip_Input {
    bool lli = false;            // the receiver's loss-of-lock indication
    bool counter_reset = false;  // the receiver's lock count started again
    bool dual = false;
    double p1 = 0, p2 = 0;      // codes, m
    double l1_m = 0, l2_m = 0;  // phases, m
    bool single = false;        // code and phase on L1 only
    double c1 = 0;              // code, m (single frequency)
};

class Slip_Detector {
  public:
    explicit Slip_Detector(Carriers carriers) : carriers_(carriers) {}
    // The method that found a slip at this epoch ("lli", "counter", "mw",
    // "gf", "cmc"),
    // or none.
    std::optional<std::string> Check(const Slip_Input& in);
    // A break in the data (gap, mask, clock step): the next value starts an
    // arc without counting a slip.
    void Restart();

  private:
    void Seed(const Slip_Input& in);
    double Wide_Lane_Cycles(const Slip_Input& in) const;

    Carriers carriers_;
    bool started_ = false;
    bool flags_only_ = false;     // an arc without combinations runs
    std::size_t arc_values_ = 0;  // values since the arc started
    Running_Stats mw_;
    Running_Stats gf_step_, cmc_step_;
    double last_mw_ = 0, last_gf_ = 0, last_cmc_ = 0;
};

}  // namespace qc
