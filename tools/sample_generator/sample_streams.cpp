/*
 * Builds the byte streams of three kinds of receiver from one simulated sky. Each stream opens
 * with identification, ION and the GPS ephemerides, then sends for each epoch one observation
 * message per satellite, the PBN, and whatever navigation messages are due. Time runs as a
 * continuous count of seconds for the sky and the phases, and is split into week and second only
 * when a message is stamped. The phase keepers live as long as the stream and join its epochs
 * together. Nothing is random, so a plan gives the same bytes each time.
 */
#include "sample_streams.h"

#include <cmath>
#include <map>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/week_time.h"
#include "scenario.h"

namespace sample_streams {

namespace {

using namespace scenario;

constexpr int LEAP_SECONDS = 14;
// Goes both into the ranges (Make_Signal) and into the PBN's clock offset (Fix_Of). The two must
// agree: a mismatch as large as the bias itself would be about 75 km of range.
constexpr double CLOCK_BIAS_S = 2.5e-4;  // receiver clock, seconds

double Wavelength_L1(int prn, int channel) {
    return C / (prn > 32 ? 1602e6 + channel * 562500.0 : L1);
}

int Channel_Of(const Sky& sky, int prn) {
    for (const Orbit& o : sky.Orbits())
        if (o.prn == prn) return o.glonass_channel;
    // A prn without an orbit gives 0, which is also a valid GLONASS channel.
    return 0;
}

// Carrier phase is counted from the first sighting of each satellite.
struct Phase_Keeper {
    std::map<int, double> start;
    double Cycles(int prn, double range_m, double wavelength) {
        double cycles = range_m / wavelength;
        auto it = start.find(prn);
        // Only whole cycles are taken off, so the fraction survives: 120000000.25 cycles at first
        // sight count as 1000.25. The start is not renewed when a satellite sets and rises again.
        if (it == start.end()) it = start.emplace(prn, std::floor(cycles) - 1000.0).first;
        return cycles - it->second;
    }
};

// The range becomes a travel time in seconds and takes the clock bias; the phase is passed in
// ready and does not. Callers hand over a range with the ionosphere added and a phase with it
// taken off.
ashtech_messages::Signal Make_Signal(double range_m, double rate_mps, double wavelength,
                                     double phase_cycles, double elevation) {
    ashtech_messages::Signal s;
    s.range = range_m / C + CLOCK_BIAS_S;
    s.phase = phase_cycles;
    // Receivers count Doppler with the range rate: positive while the satellite recedes.
    s.doppler = static_cast<int32_t>(std::lround(rate_mps / wavelength * 1e4));
    // Reaches its cap at 80 degrees; 40 degrees gives 40. The L2 callers pass the elevation less
    // 10 degrees, which makes that signal 5 weaker below the cap.
    s.ireg = static_cast<uint8_t>(std::min(60.0, 20.0 + elevation / 2.0));
    s.warning = 0;
    s.good_bad = 22;
    s.polarity = 5;
    // A repeatable variation within plus and minus 25, drawn from the range itself; s.range is not
    // changed by it.
    s.smoothing_cm = static_cast<int32_t>(std::lround(std::sin(range_m) * 25.0));
    s.smooth_count = 100;
    return s;
}

// Counts 50-ms steps within the half hour: t = 1805 gives 100. The last modulo catches a time just
// below the half hour that rounds up to 36000.
uint16_t Seq_Of(double t) {
    return static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
}

// The time of a message as the receiver sends it: week and second of week.
week_time::Week_Second Sent_At(const Plan& plan, double t) {
    // t may run past 604800 when a stream crosses the end of the week. Splitting it here lets the
    // epoch loops keep a t without a jump.
    return week_time::Split(plan.week, t);
}

nav_messages::Sal Sal_Of(const Orbit& o, week_time::Week_Second sent) {
    nav_messages::Sal m;
    m.prn = o.prn;
    m.e = static_cast<float>(o.e);
    m.toa = 61440;
    // The messages carry angles in semicircles, the orbits in radians, hence the division by PI.
    m.i0 = static_cast<float>(o.i0 / PI);
    m.omegadot = static_cast<float>(o.omegadot / PI);
    m.roota = o.roota;
    m.omega0 = o.omega0 / PI;
    m.omega = o.omega / PI;
    m.m0 = o.m0 / PI;
    m.af0 = static_cast<float>(o.af0);
    m.af1 = static_cast<float>(o.af1);
    // Only the low 8 bits of the week go in here: 1459 becomes 179. msg_week keeps the full
    // number.
    m.alm_week = static_cast<unsigned>(sent.week) & 0xFF;
    m.msg_week = static_cast<unsigned>(sent.week);
    m.msg_second = static_cast<int32_t>(sent.second);
    return m;
}

nav_messages::Ion Ion_Of(week_time::Week_Second sent) {
    nav_messages::Ion m;
    m.wnt = m.wn_lsf = m.week = m.reception_week = static_cast<unsigned>(sent.week);
    // Equal values before and after mean that no leap second is announced.
    m.dtls = m.dtlsf = LEAP_SECONDS;
    m.second = m.reception_second = static_cast<uint32_t>(sent.second);
    return m;
}

ashtech_messages::Position_Fix Fix_Of(const Sky& sky, week_time::Week_Second sent, int epoch) {
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(sent.second * 1000.0));
    p.site = "MUC1";
    // The wander is applied straight to the Earth-fixed axes and stays within 1.1 m on each. Epoch
    // 0 is off by 0.6 m in y alone.
    p.x = sky.Receiver().x + 0.8 * std::sin(epoch * 0.37);
    p.y = sky.Receiver().y + 0.6 * std::cos(epoch * 0.23);
    p.z = sky.Receiver().z + 1.1 * std::sin(epoch * 0.11);
    p.clock_offset = static_cast<float>(CLOCK_BIAS_S * C);
    p.vx = p.vy = p.vz = 0.0f;
    p.clock_drift = 0.02f;
    p.pdop = 180;
    return p;
}

// Declared ahead because Navigation_Header calls it before its definition.
void Ephemerides(wire::Bytes& out, const Sky& sky, const Plan& plan, double t);

// What the receiver sends before its first epoch: identification,
// ionosphere/UTC parameters and the ephemerides that give the week.
void Navigation_Header(wire::Bytes& out, const Sky& sky, const Plan& plan, const char* rid) {
    wire::Append(out, ashtech_messages::Rid(rid));
    // ION is dated two seconds and the ephemerides one second before the first epoch, so the
    // stamps run forward.
    wire::Append(out, nav_messages::Ion_Message(Ion_Of(Sent_At(plan, plan.start - 2))));
    Ephemerides(out, sky, plan, plan.start - 1);
}

// The GPS almanac, sent once the receiver knows its time.
void Gps_Almanac(wire::Bytes& out, const Sky& sky, const Plan& plan, double t) {
    // The almanac covers the whole GPS constellation of the sky, not just what is in view.
    for (const Orbit& o : sky.Orbits())
        if (o.prn <= 32) wire::Append(out, nav_messages::Sal_Message(Sal_Of(o, Sent_At(plan, t))));
}

void Ephemerides(wire::Bytes& out, const Sky& sky, const Plan& plan, double t) {
    // Takes GPS satellites above 5 degrees at t, without the channel limit of the epochs. One that
    // rises between two calls has no ephemeris in the stream until the next call.
    for (const Sighting& s : sky.Visible(t, 5.0, false))
        for (const Orbit& o : sky.Orbits())
            if (o.prn == s.prn)
                wire::Append(out, nav_messages::Snv_Message(Snv_Of(o, Sent_At(plan, t))));
}

nav_messages::Sng Sng_Of(const Sky& sky, int prn, double t) {
    nav_messages::Sng m;
    // Reference time on the quarter hour of the GLONASS day (UTC + 3 h).
    double tod = std::fmod(t, 86400.0);
    // With t = 268050 the second of the day is 8850, which is 19636 in GLONASS time; rounded down
    // to 900 s that makes tb 18900.
    double tb = std::fmod(std::floor((tod - LEAP_SECONDS + 10800.0) / 900.0) * 900.0, 86400.0);
    double tref = t - (tod - LEAP_SECONDS + 10800.0 - tb);
    for (const Orbit& o : sky.Orbits()) {
        if (o.prn != prn) continue;
        Vec3 p, v;
        Sky::Position(o, tref, p, v);
        // GLONASS states are sent in kilometres and km/s, while the sky works in metres.
        m.x = p.x / 1000.0;
        m.y = p.y / 1000.0;
        m.z = p.z / 1000.0;
        m.vx = static_cast<float>(v.x / 1000.0);
        m.vy = static_cast<float>(v.y / 1000.0);
        m.vz = static_cast<float>(v.z / 1000.0);
        m.k = o.glonass_channel;
    }
    // The generator numbers GLONASS satellites from 38, so prn 38 is slot 1.
    m.slot = prn - 37;
    m.tb = static_cast<int32_t>(tb);
    m.word1 = 0x00010000 + m.slot;
    m.word2 = 0;
    m.ax = m.ay = m.az = 0.0f;
    m.clock1 = 2.0e-5f;
    m.clock2 = 0.0f;
    m.term3 = 0.0;
    m.byte1 = 0;
    m.byte2 = 0;
    m.byte3 = 0;
    return m;
}

nav_messages::Sag Sag_Of(const Orbit& o, int day_of_year) {
    nav_messages::Sag m;
    m.slot = o.prn - 37;
    m.channel = o.glonass_channel;
    m.health = 0;
    m.e = static_cast<float>(o.e);
    m.day = day_of_year;
    // Sent as the difference from 63 degrees in semicircles: 64.8 degrees gives 0.01.
    m.delta_i = static_cast<float>((o.i0 - 63.0 * PI / 180.0) / PI);
    // remainder brings the angle into plus and minus half a turn, so 270 degrees becomes -0.5.
    m.lambda = static_cast<float>(std::remainder(o.omega0, 2 * PI) / PI);
    m.t_lambda = static_cast<float>(std::fmod(o.m0 / (2 * PI) * 40544.0, 86400.0));
    m.omega = static_cast<float>(o.omega / PI);
    m.delta_t = -2655.0f;
    m.clock = 1.0e-5f;
    return m;
}

}  // namespace

// sent fills only week and tow; the rest comes from the orbit, so repeated ephemerides of a
// satellite in one stream differ in those two alone.
nav_messages::Snv Snv_Of(const scenario::Orbit& o, week_time::Week_Second sent) {
    nav_messages::Snv m;
    m.prn = o.prn;
    m.week = sent.week;
    m.tow = static_cast<int32_t>(sent.second);
    // An ephemeris for the next week keeps the week of its transmission.
    m.toe = static_cast<int32_t>(week_time::Split(0, o.toe).second);
    m.toc = m.toe;
    // The issue number follows from toe and prn: toe 273600 and prn 5 give 38 + 5 = 43. The modulo
    // keeps it within 8 bits.
    m.iode = m.iodc = (m.toe / 7200 + o.prn) % 256;
    m.af0 = static_cast<float>(o.af0);
    m.af1 = static_cast<float>(o.af1);
    m.af2 = 0.0f;
    m.m0 = o.m0 / PI;
    m.e = o.e;
    m.roota = o.roota;
    m.omega0 = o.omega0 / PI;
    m.omega = o.omega / PI;
    m.i0 = o.i0 / PI;
    m.omegadot = static_cast<float>(o.omegadot / PI);
    m.idot = static_cast<float>(o.idot / PI);
    m.deltan = static_cast<float>(o.deltan / PI);
    m.health = 0;
    // The sky's orbits are plain Keplerian: no harmonic corrections, no group delay.
    m.cic = m.crc = m.cis = m.crs = m.cuc = m.cus = 0.0f;
    m.tgd = 0.0f;
    return m;
}

wire::Bytes Z12(const Plan& plan) {
    Sky sky(plan.lat, plan.lon, plan.height, plan.week, std::ceil(plan.start / 7200.0) * 7200.0,
            false);
    // One keeper per frequency, since the cycle counts differ, and outside the loop, since a new
    // one would restart the phases at each epoch.
    Phase_Keeper l1, l2;
    wire::Bytes out;
    Navigation_Header(out, sky, plan, "ZM,30,4PRT,C50,1C00");
    for (int n = 0; n < plan.epochs; ++n) {
        double t = plan.start + n;
        std::vector<Sighting> visible = sky.Visible(t, 5.0, false);
        if (visible.size() > 12) visible.resize(12);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Sighting& s = visible[i];
            ashtech_messages::Observation o;
            o.seq = Seq_Of(t);
            // Counts down to 0 at the epoch's last satellite.
            o.left = static_cast<uint8_t>(visible.size() - 1 - i);
            o.svprn = static_cast<uint8_t>(s.prn);
            o.elevation = static_cast<uint8_t>(std::lround(s.elevation_deg));
            o.azimuth = static_cast<uint8_t>(std::lround(s.azimuth_deg / 2.0) % 180);
            o.channel = static_cast<uint8_t>(i + 1);
            double lambda1 = C / L1, lambda2 = C / L2;
            // 3 m at the zenith and 6 m at 30 degrees; below 5 degrees it stops growing at about
            // 34.4 m.
            double iono = 3.0 / std::sin(std::max(s.elevation_deg, 5.0) * PI / 180.0);
            o.signals[0] =
                Make_Signal(s.range_m + iono, s.range_rate_mps, lambda1,
                            l1.Cycles(s.prn, s.range_m - iono, lambda1), s.elevation_deg);
            // The second L1 signal shares the phase and Doppler of the first. Only its code, 0.35
            // m longer, and its strength differ.
            o.signals[1] = o.signals[0];
            o.signals[1].range += 0.35 / C;
            o.signals[1].ireg = static_cast<uint8_t>(o.signals[0].ireg - 8);
            // The delay goes with the inverse square of the frequency: 6 m on L1 is about 9.9 m on
            // L2.
            double l2_iono = iono * (L1 / L2) * (L1 / L2);
            o.signals[2] =
                Make_Signal(s.range_m + l2_iono, s.range_rate_mps, lambda2,
                            l2.Cycles(s.prn, s.range_m - l2_iono, lambda2), s.elevation_deg - 10.0);
            wire::Append(out, ashtech_messages::Mpc(o));
        }
        wire::Append(out, ashtech_messages::Pbn(Fix_Of(sky, Sent_At(plan, t), n)));
        if (n == 0) Gps_Almanac(out, sky, plan, t);
        // Epoch 0 is left out because the header has just sent these. nav_period is a divisor and
        // must not be 0.
        if (n > 0 && n % plan.nav_period == 0) Ephemerides(out, sky, plan, t);
    }
    return out;
}

// What a GPS+GLONASS receiver sends after an epoch's PBN: both almanacs after
// the first, the ephemerides every nav_period epochs.
void Gps_Glonass_Navigation(wire::Bytes& out, const Sky& sky, const Plan& plan, int n, double t) {
    constexpr int DAY_OF_YEAR = 357;  // of the GLONASS almanacs
    if (n == 0) {
        Gps_Almanac(out, sky, plan, t);
        for (const Orbit& o : sky.Orbits())
            if (o.prn > 32) wire::Append(out, nav_messages::Sag_Message(Sag_Of(o, DAY_OF_YEAR)));
    }
    // True at n = 0 as well: the header holds GPS ephemerides only, so the first SNG messages go
    // out here, while the SNV ones wait for the next period.
    if (n % plan.nav_period == 0) {
        if (n > 0) Ephemerides(out, sky, plan, t);
        for (const Sighting& s : sky.Visible(t, 5.0, true))
            wire::Append(out, nav_messages::Sng_Message(Sng_Of(sky, s.prn, t)));
    }
}

// The satellites a GPS+GLONASS receiver tracks at t: GPS first, at most
// `gps` of them, then GLONASS up to `all`.
std::vector<Sighting> Gps_And_Glonass(const Sky& sky, double t, size_t gps, size_t all) {
    std::vector<Sighting> visible = sky.Visible(t, 5.0, false);
    std::vector<Sighting> glonass = sky.Visible(t, 5.0, true);
    if (visible.size() > gps) visible.resize(gps);
    // Channels that GPS leaves free go to GLONASS: with limits 14 and 24, nine GPS satellites
    // leave room for 15. gps must not exceed all, or the unsigned difference could wrap.
    if (glonass.size() > all - visible.size()) glonass.resize(all - visible.size());
    visible.insert(visible.end(), glonass.begin(), glonass.end());
    return visible;
}

// An observation message's leading fields for the i-th of n satellites.
ashtech_messages::Observation Observation_Of(const Sighting& s, double t, size_t i, size_t n) {
    const bool is_glonass = s.prn > 32;
    // For GLONASS, 1800 s are added before the leap seconds come off, so the time cannot go
    // negative at the start of a week. The half hour drops out in Seq_Of: t = 0 gives 1786 s, or
    // 35720.
    ashtech_messages::Observation o;
    // GLONASS tags count in UTC.
    o.seq = is_glonass ? Seq_Of(t + 1800.0 - LEAP_SECONDS) : Seq_Of(t);
    o.left = static_cast<uint8_t>(n - 1 - i);
    // GLONASS goes out from 33 on: slot 1, prn 38 here, is sent as 33.
    o.svprn = static_cast<uint8_t>(is_glonass ? s.prn - 5 : s.prn);
    o.elevation = static_cast<uint8_t>(std::lround(s.elevation_deg));
    o.azimuth = static_cast<uint8_t>(std::lround(s.azimuth_deg / 2.0) % 180);
    o.channel = static_cast<uint8_t>(i + 1);
    return o;
}

wire::Bytes GG24(const Plan& plan) {
    Sky sky(plan.lat, plan.lon, plan.height, plan.week, std::ceil(plan.start / 7200.0) * 7200.0,
            true);
    // One keeper serves both systems, as their prn numbers do not overlap.
    Phase_Keeper phases;
    wire::Bytes out;
    Navigation_Header(out, sky, plan, "G2,GJ02");
    for (int n = 0; n < plan.epochs; ++n) {
        double t = plan.start + n;
        const std::vector<Sighting> visible = Gps_And_Glonass(sky, t, 14, 24);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Sighting& s = visible[i];
            bool is_glonass = s.prn > 32;
            ashtech_messages::Observation o = Observation_Of(s, t, i, visible.size());
            // The wavelength has to be the satellite's own, or its phase would not change in step
            // with its range.
            double lambda = Wavelength_L1(s.prn, Channel_Of(sky, s.prn));
            double iono = 3.0 / std::sin(std::max(s.elevation_deg, 5.0) * PI / 180.0);
            o.signals[0] =
                Make_Signal(s.range_m + iono, s.range_rate_mps, lambda,
                            phases.Cycles(s.prn, s.range_m - iono, lambda), s.elevation_deg);
            // GLONASS ranges are measured in UTC: the decoder takes the leap seconds off.
            if (is_glonass) o.signals[0].range += LEAP_SECONDS;
            wire::Append(out, ashtech_messages::Mca(o));
        }
        wire::Append(out, ashtech_messages::Pbn(Fix_Of(sky, Sent_At(plan, t), n)));
        Gps_Glonass_Navigation(out, sky, plan, n, t);
    }
    return out;
}

wire::Bytes Z18(const Plan& plan) {
    Sky sky(plan.lat, plan.lon, plan.height, plan.week, std::ceil(plan.start / 7200.0) * 7200.0,
            true);
    Phase_Keeper l1, l2;
    wire::Bytes out;
    Navigation_Header(out, sky, plan, "18,30,ZY00");
    for (int n = 0; n < plan.epochs; ++n) {
        double t = plan.start + n;
        const std::vector<Sighting> visible = Gps_And_Glonass(sky, t, 12, 20);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Sighting& s = visible[i];
            const bool is_glonass = s.prn > 32;
            const int channel = Channel_Of(sky, s.prn);
            ashtech_messages::Observation o = Observation_Of(s, t, i, visible.size());
            // Both GLONASS bands shift with the channel in the ratio 9 to 7, so the ionosphere
            // factor below is about 1.653 for each channel, against 1.647 for GPS.
            const double f1 = is_glonass ? 1602e6 + channel * 562500.0 : L1;
            const double f2 = is_glonass ? 1246e6 + channel * 437500.0 : L2;
            const double lambda1 = C / f1, lambda2 = C / f2;
            const double iono = 3.0 / std::sin(std::max(s.elevation_deg, 5.0) * PI / 180.0);
            const double l2_iono = iono * (f1 / f2) * (f1 / f2);
            o.signals[0] =
                Make_Signal(s.range_m + iono, s.range_rate_mps, lambda1,
                            l1.Cycles(s.prn, s.range_m - iono, lambda1), s.elevation_deg);
            // Copied before the leap seconds are added below, so that each of the three signals
            // gets them exactly once.
            o.signals[1] = o.signals[0];
            o.signals[1].range += 0.35 / C;
            o.signals[1].ireg = static_cast<uint8_t>(o.signals[0].ireg - 8);
            o.signals[2] =
                Make_Signal(s.range_m + l2_iono, s.range_rate_mps, lambda2,
                            l2.Cycles(s.prn, s.range_m - l2_iono, lambda2), s.elevation_deg - 10.0);
            // GLONASS ranges are measured in UTC: the decoder takes the leap seconds off.
            if (is_glonass)
                for (auto& sig : o.signals) sig.range += LEAP_SECONDS;
            wire::Append(out, ashtech_messages::Mpc(o));
        }
        // The PBN follows the epoch's observations and carries the same t, and the navigation
        // messages come after it.
        wire::Append(out, ashtech_messages::Pbn(Fix_Of(sky, Sent_At(plan, t), n)));
        Gps_Glonass_Navigation(out, sky, plan, n, t);
    }
    return out;
}

}  // namespace sample_streams
