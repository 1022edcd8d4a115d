// A Z-12 session with the habits of real receivers' clocks and counts, made
// with the encoders for the real framer: 20-s epochs, a clock drifting by
// -1 us/s that steps by +1 ms every 1000 s and jumps by -0.577 ms in the
// first minute while the ranges settle, and the 8-bit smoothing count that
// wraps (80, 160, 240, 64, 144, 144 ...). On top: a multipath sinusoid on
// one satellite's codes, cycle slips and a new lock where the test places
// them, epochs left out and a recording continued over itself. Every value
// is a closed formula of the epoch, so that tests compute what must come out
// by hand.
#pragma once

#include <set>
#include <vector>

#include "encoder/wire.h"

namespace drifting_session {

constexpr double C = 299792458.0;
constexpr double L1_M = C / 1575.42e6, L2_M = C / 1227.6e6;

struct Plan {
    double start = 66950.0;  // GPS second of the week of the first epoch
    double interval = 20.0;
    int epochs = 540;      // three hours
    int step_every = 50;   // epochs between the +1 ms steps (1000 s)
    int jump_at = 2;       // the start-up jump (-1: none)
    double drift = -1e-6;  // s/s
    std::vector<int> satellites = {3, 7, 12, 19, 24};
    int low_prn = 0;        // a satellite tracked at 5 degrees throughout (the others at 45)
    int multipath_prn = 0;  // 0: none
    double multipath_m = 0.0, multipath_period_s = 3600.0;
    struct Slip {
        int prn = 0, epoch = 0;
        int l1_cycles = 0;      // a phase jump from this epoch on
        bool new_lock = false;  // the smoothing count starts again here
    };
    std::vector<Slip> slips;
    std::set<int> missing;          // epochs not recorded
    std::set<int> offset_outliers;  // epochs whose record's offset is 0.3 ms off (codes are not)
    int placeholders = 0;           // first records without a fix: PDOP 0, offset 0, 5 km off
    int repeat_last = 0;            // the recording continued: its last epochs once more
    bool ephemeris = true;  // an SNV (of PRN 5) gives the week; else the decoder needs a reference
    int week = 1459;
};

int Steps(const Plan& p, int n);        // whole ms the clock has stepped by epoch n
double Time(const Plan& p, int n);      // the time tag as sent, s of week
double Offset_S(const Plan& p, int n);  // the clock as the position record gives it
// The offset the position message carries (a single, with the outliers).
double Sent_Offset_S(const Plan& p, int n);
double Multipath_M(const Plan& p, int prn, int n);
// Codes carry the whole clock and the multipath; phases the drift only.
double Range_S(const Plan& p, int prn, int n);
double Phase_Cycles(const Plan& p, int prn, int n, int block);
// The smoothing count as sent (8 bits): 4 a second up to 400.
unsigned Smoothing_Count(const Plan& p, int prn, int n);

// RID, an SNV for the week when asked, then the epochs.
wire::Bytes Stream(const Plan& p);

}  // namespace drifting_session
