/*
 * Builds the byte stream of a simulated receiver session from a Plan. Stream writes the RID, an
 * optional SNV and then the epochs, each as one MPC message per satellite followed by a PBN. The
 * values come from small functions of the plan and the epoch number that share no state, so a test
 * can call the public ones for its expected results. Codes and phases start from the same geometry
 * and differ in how much of the clock they carry.
 */
#include "support/drifting_session.h"

#include <algorithm>
#include <cmath>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"

namespace drifting_session {

namespace {

constexpr double PI = 3.14159265358979323846;

double Jump_S(const Plan& p, int n) {
    return p.jump_at >= 0 && n >= p.jump_at ? -0.577e-3 : 0.0;
}

// The range changes by (prn - 12) * 60 m/s: PRN 12 stands still, while PRN 3 closes at 540 m/s,
// 10.8 km per 20-s epoch.
double Geometry_M(int prn, int n, double interval) {
    return 2.1e7 + prn * 1e5 + (prn - 12) * 60.0 * interval * n;
}

void Append_Epoch(const Plan& p, int n, wire::Bytes& out) {
    const double t = Time(p, n);
    const int count = static_cast<int>(p.satellites.size());
    for (int i = 0; i < count; ++i) {
        const int prn = p.satellites[i];
        ashtech_messages::Observation o;
        // Counts 50 ms units within the half hour: t = 66950 leaves 350 s, so 7000. The modulo
        // folds a value rounded up to 36000 back to 0.
        o.seq = static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
        o.left = static_cast<uint8_t>(count - 1 - i);
        o.svprn = static_cast<uint8_t>(prn);
        o.channel = static_cast<uint8_t>(i + 1);
        o.elevation = prn == p.low_prn ? 5 : 45;
        for (int b = 0; b < 3; ++b) {
            auto& s = o.signals[b];
            s.range = Range_S(p, prn, n);
            s.phase = Phase_Cycles(p, prn, n, b);
            s.ireg = 100;
            s.smoothing_cm = 0;
            s.smooth_count = static_cast<uint8_t>(Smoothing_Count(p, prn, n));
        }
        wire::Append(out, ashtech_messages::Mpc(o));
    }
    ashtech_messages::Position_Fix fix;
    fix.time_ms = static_cast<int32_t>(std::lround(t * 1000.0));
    fix.clock_offset = static_cast<float>(Sent_Offset_S(p, n) * C);
    fix.clock_drift = 0.0f;  // as in the real files: learnt from the offsets
    if (n < p.placeholders) {
        fix.pdop = 0;
        fix.clock_offset = 0.0f;
        fix.x += 5000.0;
    }
    wire::Append(out, ashtech_messages::Pbn(fix));
}

}  // namespace

int Steps(const Plan& p, int n) {
    return p.step_every > 0 ? n / p.step_every : 0;
}

double Time(const Plan& p, int n) {
    return p.start + p.interval * n;
}

double Offset_S(const Plan& p, int n) {
    return 0.4e-3 + p.drift * p.interval * n + Steps(p, n) * 1e-3 + Jump_S(p, n);
}

double Sent_Offset_S(const Plan& p, int n) {
    const double outlier = p.offset_outliers.count(n) ? 0.3e-3 : 0.0;
    // Rounded to a single in metres, as the message field holds it, so a test compares with what
    // was really sent.
    return static_cast<float>((Offset_S(p, n) + outlier) * C) / C;
}

double Multipath_M(const Plan& p, int prn, int n) {
    if (prn != p.multipath_prn) return 0.0;
    return p.multipath_m * std::sin(2.0 * PI * p.interval * n / p.multipath_period_s);
}

double Range_S(const Plan& p, int prn, int n) {
    return (Geometry_M(prn, n, p.interval) + Multipath_M(p, prn, n) + C * Offset_S(p, n)) / C;
}

double Phase_Cycles(const Plan& p, int prn, int n, int block) {
    // Taking the steps and the jump out again leaves 0.4 ms plus the drift, so the phase stays
    // continuous where the code leaps by a millisecond.
    const double metres =
        Geometry_M(prn, n, p.interval) + C * (Offset_S(p, n) - Steps(p, n) * 1e-3 - Jump_S(p, n));
    double cycles = metres / (block == 2 ? L2_M : L1_M);
    for (const Plan::Slip& s : p.slips)
        if (s.prn == prn && n >= s.epoch && block != 2) cycles += s.l1_cycles;
    return cycles;
}

unsigned Smoothing_Count(const Plan& p, int prn, int n) {
    int since = n;
    // The latest new lock reached gives the smallest age; at its own epoch the age is 0 and the
    // count is 80 again for 20-s epochs.
    for (const Plan::Slip& s : p.slips)
        if (s.prn == prn && s.new_lock && n >= s.epoch) since = std::min(since, n - s.epoch);
    const double count = std::min(400.0, 4.0 * p.interval * (since + 1));
    return static_cast<unsigned>(count) & 0xFFu;
}

wire::Bytes Stream(const Plan& p) {
    wire::Bytes out = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    if (p.ephemeris) {
        nav_messages::Snv snv;
        snv.week = p.week;
        snv.tow = static_cast<int32_t>(p.start - 5);
        wire::Append(out, nav_messages::Snv_Message(snv));
    }
    for (int n = 0; n < p.epochs; ++n)
        if (!p.missing.count(n)) Append_Epoch(p, n, out);
    // Repeated epochs are byte for byte the earlier ones, and missing ones stay out here too.
    for (int n = std::max(0, p.epochs - p.repeat_last); n < p.epochs; ++n)
        if (!p.missing.count(n)) Append_Epoch(p, n, out);
    return out;
}

}  // namespace drifting_session
