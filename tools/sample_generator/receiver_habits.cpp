/*
 * Turns the habits in a plan into numbers for single epochs. Receiver_Clock and Smoothing_Counts
 * carry state from call to call and need the epochs in ascending order. Rover_At and Epoch_Missing
 * depend on the plan and n alone.
 */
#include "receiver_habits.h"

#include <algorithm>
#include <cmath>

#include "scenario.h"

namespace sample_streams {

void Receiver_Clock::At(double t) {
    const double since = t - start_;
    drifted_ = h_.clock_drift * since;
    jump_ = since >= h_.startup_jump_after ? h_.startup_jump_ms * 1e-3 : 0.0;
    // steps_ outlasts the call. Without a jump, a drift of -1e-6 passes -0.5 ms just after 750 s
    // and is lifted to about +0.5 ms.
    if (h_.millisecond_steps)
        while (CLOCK_BIAS_S + drifted_ + jump_ + steps_ < -0.5e-3) steps_ += 1e-3;
}

double Receiver_Clock::Phase_M() const {
    return drifted_ * scenario::C;
}

double Receiver_Clock::Rate_Mps() const {
    return h_.clock_drift * scenario::C;
}

uint8_t Smoothing_Counts::Count(int prn, int epoch, int interval) {
    Track& t = tracks_[prn];
    // Tracking goes on over an epoch that was not recorded.
    const bool tracked = t.last_epoch >= epoch - 2;
    // One missed epoch is bridged: going from 10 to 12 at 20 s adds 40 s. A longer absence starts
    // again at one interval.
    t.seconds = tracked ? t.seconds + (epoch - t.last_epoch) * interval : interval;
    t.last_epoch = epoch;
    // The full count of 400 is stored as 144.
    return static_cast<uint8_t>(std::min(400, 4 * t.seconds) % 256);
}

Rover_State Rover_At(const Plan& plan, int n) {
    const Rover_Plan& r = plan.rover;
    if (r.occupation_epochs <= 0) return {plan.site, 0, 0};
    constexpr double STEPS_M[] = {8.0, 15.0, 23.0, 11.0};
    const int cycle = r.occupation_epochs + r.moving_epochs;
    const int mark = n / cycle, within = n % cycle;
    auto Mark = [&](int k, double& east, double& north) {
        east = north = 0.0;
        for (int j = 0; j < k; ++j) {
            const double heading = j * 70.0 * scenario::PI / 180.0;
            east += STEPS_M[j % 4] * std::sin(heading);
            north += STEPS_M[j % 4] * std::cos(heading);
        }
    };
    Rover_State s;
    Mark(mark, s.east, s.north);
    if (within < r.occupation_epochs) {
        s.site = "ROV" + std::to_string(mark % 9 + 1);
        return s;
    }
    double east2, north2;
    Mark(mark + 1, east2, north2);
    // Three moving epochs give 0.25, 0.5 and 0.75, so a moving epoch never falls on a mark.
    const double f = (within - r.occupation_epochs + 1.0) / (r.moving_epochs + 1.0);
    s.site = "????";
    s.east += f * (east2 - s.east);
    s.north += f * (north2 - s.north);
    return s;
}

bool Epoch_Missing(const Plan& plan, int n) {
    // gap_every 10 drops epochs 9, 19, 29; 0 or 1 drops none.
    return plan.gap_every > 1 && n % plan.gap_every == plan.gap_every - 1;
}

}  // namespace sample_streams
