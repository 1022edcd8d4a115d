// A Z-12 session with known faults, for checking a quality report against
// what was put in: cycle slips at given epochs on given satellites (phase
// jumps, the receiver's own loss-of-lock flag, or its smoothing count
// starting again), a sinusoidal multipath on
// one satellite's codes, a gap in the recording, a 1-ms step of the receiver
// clock, and a position that wanders by known amounts. Everything else is
// clean: geometric ranges from the scenario, a first-order ionosphere, a
// small bounded code noise, no smoothing.
#pragma once

#include <vector>

#include "encoder/wire.h"
#include "scenario.h"

namespace impairments {

struct Slip {
    int epoch = 0;  // from this epoch on
    int prn = 0;
    int l1_cycles = 0, l2_cycles = 0;  // phase jump
    bool flag_only = false;            // no jump: the receiver flags loss of lock
    bool counter_reset = false;        // no jump: the smoothing count starts again
};

struct Plan {
    int week = 1459;
    double start = 268050.0;  // first epoch, GPS second of week
    int epochs = 1800;        // at one second
    double lat = 48.1486, lon = 11.5680, height = 545.0;
    double tracking_mask_deg = 5.0;  // the receiver tracks down to this
    std::vector<Slip> slips;
    int multipath_prn = 0;  // 0: none
    double multipath_amplitude_m = 0.0, multipath_period_s = 120.0;
    int gap_start = -1, gap_epochs = 0;  // epochs not sent
    int clock_step_epoch = -1;           // the receiver clock steps by 1 ms here
    double code_noise_m = 0.05;          // bound of the uniform code noise
    bool ephemerides = true;             // SNV before the first epoch
    // Position wander, amplitudes in the local frame (m).
    double wander_north_m = 0.5, wander_east_m = 0.3, wander_up_m = 1.0;
};

// The session's scenario (the same sky the stream describes).
scenario::Sky Sky_Of(const Plan& plan);
// The toe of the session's ephemerides.
double Ephemeris_Toe(const Plan& plan);
// True when the epoch is sent (outside the gap).
bool Epoch_Sent(const Plan& plan, int epoch);

// The stream: RID, ION, SNV of the visible satellites, then MPC epochs each
// closed by its PBN.
wire::Bytes Z12_Session(const Plan& plan);

}  // namespace impairments
