/*
 * Builds one Z-12 session in memory: a smooth, repeatable signal with the plan's faults laid over
 * it. Z12_Session first sends identification, ION and SNV, then walks the epochs in order, forms
 * each satellite's codes and phases from the geometric range, and closes the epoch with a PBN. The
 * phase origins are carried from epoch to epoch; slips, gap and clock step are worked out afresh
 * from the epoch number. Equal plans give equal bytes.
 */
#include "impairments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/week_time.h"
#include "sample_streams.h"

namespace impairments {

namespace {

using namespace scenario;

constexpr double CLOCK_BIAS_S = 1.5e-4;
constexpr double DEG = PI / 180.0;

// Bounded, deterministic noise in [-1, 1].
double Noise(uint32_t a, uint32_t b) {
    // Unsigned arithmetic wraps, so equal a and b give equal noise. The remainder runs from 0 to
    // 20000, which maps to -1 up to 1.
    uint32_t x = a * 2654435761u ^ (b + 0x9e3779b9u) * 40503u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return (x % 20001u) / 10000.0 - 1.0;
}

struct Phase_Origin {
    std::map<int, double> cycles;
    double Count(int key, double cycles_now) {
        // try_emplace keeps the origin of the first call, so a gap does not restart the count. The
        // origin is whole cycles and leaves the fraction intact: a first value of 110000000.3
        // gives 5000.3.
        auto it = cycles.try_emplace(key, std::floor(cycles_now) - 5000.0).first;
        return cycles_now - it->second;
    }
};

// The receiver's signal count of a signal at an elevation.
uint8_t Signal_Count(double elevation_deg, int offset) {
    return static_cast<uint8_t>(std::lround(std::clamp(60.0 + elevation_deg + offset, 1.0, 250.0)));
}

ashtech_messages::Position_Fix Fix_Of(const Plan& plan, const Sky& sky, double t, int n,
                                      double clock_s) {
    const double sl = std::sin(plan.lat * DEG), cl = std::cos(plan.lat * DEG);
    const double so = std::sin(plan.lon * DEG), co = std::cos(plan.lon * DEG);
    const double north = plan.wander_north_m * std::sin(n * 0.37);
    const double east = plan.wander_east_m * std::cos(n * 0.23);
    const double up = plan.wander_up_m * std::sin(n * 0.11);
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(t * 1000.0));
    p.site = "QCS1";
    p.x = sky.Receiver().x - sl * co * north - so * east + cl * co * up;
    p.y = sky.Receiver().y - sl * so * north + co * east + cl * so * up;
    p.z = sky.Receiver().z + cl * north + sl * up;
    p.clock_offset = static_cast<float>(clock_s * C);
    p.vx = p.vy = p.vz = 0.0f;
    p.clock_drift = 0.0f;
    p.pdop = 150;
    return p;
}

}  // namespace

// Rounds the start up to a multiple of two hours: 268050 gives 273600, and a start already on a
// multiple is kept.
double Ephemeris_Toe(const Plan& plan) {
    return std::ceil(plan.start / 7200.0) * 7200.0;
}

Sky Sky_Of(const Plan& plan) {
    return Sky(plan.lat, plan.lon, plan.height, plan.week, Ephemeris_Toe(plan), false);
}

// The gap is half-open: gap_start 100 with 30 epochs drops 100 to 129. The defaults -1 and 0 drop
// nothing.
bool Epoch_Sent(const Plan& plan, int epoch) {
    return epoch < plan.gap_start || epoch >= plan.gap_start + plan.gap_epochs;
}

wire::Bytes Z12_Session(const Plan& plan) {
    const Sky sky = Sky_Of(plan);
    wire::Bytes out;
    wire::Append(out, ashtech_messages::Rid("ZM,30,4PRT,C50,1C00"));
    nav_messages::Ion ion;
    ion.wnt = ion.wn_lsf = ion.week = ion.reception_week = static_cast<unsigned>(plan.week);
    ion.dtls = ion.dtlsf = 14;
    ion.second = ion.reception_second = static_cast<uint32_t>(plan.start - 2);
    wire::Append(out, nav_messages::Ion_Message(ion));
    // Each orbit gets its SNV, visible or not, because the session sends none later for a
    // satellite that rises midway.
    if (plan.ephemerides)
        for (const Orbit& o : sky.Orbits())
            wire::Append(out, nav_messages::Snv_Message(sample_streams::Snv_Of(
                                  o, week_time::Split(o.week, plan.start - 1))));

    Phase_Origin l1_origin, l2_origin;
    const double f_ratio = (L1 / L2) * (L1 / L2);
    for (int n = 0; n < plan.epochs; ++n) {
        // A dropped epoch still uses up its n, so time, slips and phases go on beneath the gap.
        if (!Epoch_Sent(plan, n)) continue;
        const double t = plan.start + n;
        // The step goes into the codes and the PBN's clock offset but not into the phases, so the
        // two part by 1 ms there.
        const double clock_s =
            CLOCK_BIAS_S + (plan.clock_step_epoch >= 0 && n >= plan.clock_step_epoch ? 1e-3 : 0.0);
        std::vector<Sighting> visible = sky.Visible(t, plan.tracking_mask_deg, false);
        if (visible.size() > 12) visible.resize(12);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Sighting& s = visible[i];
            // 3 m at the zenith, 6 m at 30 degrees. The floor of 5 degrees holds it to about 34.4
            // m and keeps the divisor off zero if the mask is lower.
            const double iono = 3.0 / std::sin(std::max(s.elevation_deg, 5.0) * DEG);
            double multipath = 0.0;
            if (s.prn == plan.multipath_prn)
                multipath =
                    plan.multipath_amplitude_m * std::sin(2 * PI * n / plan.multipath_period_s);
            double l1_jump = 0.0, l2_jump = 0.0;
            bool flagged = false;
            int smooth_count = 100;
            // Jumps of one satellite add up: 3 and then 2 cycles leave 5. The flag shows at its
            // own epoch only, so it is lost if that falls in the gap. The smoothing count restarts
            // at 1 and is back at 100 after 99 epochs; the last reset reached in the list wins, so
            // resets belong in epoch order.
            for (const Slip& slip : plan.slips) {
                if (slip.prn != s.prn || n < slip.epoch) continue;
                l1_jump += slip.l1_cycles;
                l2_jump += slip.l2_cycles;
                flagged = flagged || (slip.flag_only && n == slip.epoch);
                if (slip.counter_reset) smooth_count = std::min(100, n - slip.epoch + 1);
            }
            ashtech_messages::Observation o;
            o.seq = static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
            o.left = static_cast<uint8_t>(visible.size() - 1 - i);
            o.svprn = static_cast<uint8_t>(s.prn);
            o.elevation = static_cast<uint8_t>(std::lround(s.elevation_deg));
            // Two-degree units: 359.5 degrees rounds to 180 and has to wrap to 0.
            o.azimuth = static_cast<uint8_t>(std::lround(s.azimuth_deg / 2.0) % 180);
            o.channel = static_cast<uint8_t>(i + 1);
            const double l1_code = s.range_m + s.group_delay_m + iono;
            const double ranges[3] = {l1_code, l1_code,
                                      s.range_m + f_ratio * (s.group_delay_m + iono)};
            // The ionosphere delays the codes but advances the phases, hence the minus sign here.
            const double phases[3] = {
                l1_origin.Count(s.prn, (s.range_m - iono) * L1 / C) + l1_jump,
                l1_origin.Count(s.prn, (s.range_m - iono) * L1 / C) + l1_jump,
                l2_origin.Count(s.prn, (s.range_m - iono * f_ratio) * L2 / C) + l2_jump};
            const double frequencies[3] = {L1, L1, L2};
            for (int b = 0; b < 3; ++b) {
                ashtech_messages::Signal& sig = o.signals[b];
                const double noise = plan.code_noise_m * Noise(n * 64u + s.prn, b);
                sig.range = (ranges[b] + multipath + noise) / C + clock_s;
                sig.phase = phases[b];
                sig.doppler =
                    static_cast<int32_t>(std::lround(-s.range_rate_mps * frequencies[b] / C * 1e4));
                sig.ireg = Signal_Count(s.elevation_deg, b == 0 ? 0 : -10);
                sig.warning = flagged ? 0x80 : 0;
                sig.good_bad = 22;
                sig.polarity = 5;
                sig.smoothing_cm = 0;
                sig.smooth_count = static_cast<uint8_t>(smooth_count);
            }
            wire::Append(out, ashtech_messages::Mpc(o));
        }
        wire::Append(out, ashtech_messages::Pbn(Fix_Of(plan, sky, t, n, clock_s)));
    }
    return out;
}

}  // namespace impairments
