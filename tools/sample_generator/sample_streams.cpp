#include "sample_streams.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/week_time.h"
#include "receiver_habits.h"
#include "scenario.h"

namespace sample_streams {

namespace {

using namespace scenario;

int Channel_Of(const Sky& sky, int prn) {
    for (const Orbit& o : sky.Orbits())
        if (o.prn == prn) return o.glonass_channel;
    return 0;
}

// Carrier phase is counted from the first sighting of each satellite.
struct Phase_Keeper {
    std::map<int, double> start;
    double Cycles(int prn, double range_m, double wavelength) {
        double cycles = range_m / wavelength;
        auto it = start.find(prn);
        if (it == start.end()) it = start.emplace(prn, std::floor(cycles) - 1000.0).first;
        return cycles - it->second;
    }
};

ashtech_messages::Signal Make_Signal(double range_m, double rate_mps, double wavelength,
                                     double phase_cycles, double elevation,
                                     double clock_s = CLOCK_BIAS_S) {
    ashtech_messages::Signal s;
    s.range = range_m / C + clock_s;
    s.phase = phase_cycles;
    // Receivers count Doppler with the range rate: positive while the satellite recedes.
    s.doppler = static_cast<int32_t>(std::lround(rate_mps / wavelength * 1e4));
    s.ireg = static_cast<uint8_t>(std::min(60.0, 20.0 + elevation / 2.0));
    s.warning = 0;
    s.good_bad = 22;
    s.polarity = 5;
    s.smoothing_cm = static_cast<int32_t>(std::lround(std::sin(range_m) * 25.0));
    s.smooth_count = 100;
    return s;
}

uint16_t Seq_Of(double t) {
    return static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
}

// The time of a message as the receiver sends it: week and second of week.
week_time::Week_Second Sent_At(const Plan& plan, double t) {
    return week_time::Split(plan.week, t);
}

nav_messages::Sal Sal_Of(const Orbit& o, week_time::Week_Second sent) {
    nav_messages::Sal m;
    m.prn = o.prn;
    m.e = static_cast<float>(o.e);
    m.toa = 61440;
    m.i0 = static_cast<float>(o.i0 / PI);
    m.omegadot = static_cast<float>(o.omegadot / PI);
    m.roota = o.roota;
    m.omega0 = o.omega0 / PI;
    m.omega = o.omega / PI;
    m.m0 = o.m0 / PI;
    m.af0 = static_cast<float>(o.af0);
    m.af1 = static_cast<float>(o.af1);
    m.alm_week = static_cast<unsigned>(sent.week) & 0xFF;
    m.msg_week = static_cast<unsigned>(sent.week);
    m.msg_second = static_cast<int32_t>(sent.second);
    return m;
}

nav_messages::Ion Ion_Of(week_time::Week_Second sent, int leap_seconds) {
    nav_messages::Ion m;
    m.wnt = m.wn_lsf = m.week = m.reception_week = static_cast<unsigned>(sent.week);
    m.dtls = m.dtlsf = leap_seconds;
    m.second = m.reception_second = static_cast<uint32_t>(sent.second);
    return m;
}

ashtech_messages::Position_Fix Fix_Of(const Sky& sky, week_time::Week_Second sent, int epoch) {
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(sent.second * 1000.0));
    p.site = "MUC1";
    p.x = sky.Receiver().x + 0.8 * std::sin(epoch * 0.37);
    p.y = sky.Receiver().y + 0.6 * std::cos(epoch * 0.23);
    p.z = sky.Receiver().z + 1.1 * std::sin(epoch * 0.11);
    p.clock_offset = static_cast<float>(CLOCK_BIAS_S * C);
    p.vx = p.vy = p.vz = 0.0f;
    p.clock_drift = 0.02f;
    p.pdop = 180;
    return p;
}

void Ephemerides(wire::Bytes& out, const Sky& sky, const Plan& plan, double t);

// What the receiver sends before its first epoch: identification,
// ionosphere/UTC parameters and the ephemerides that give the week.
void Navigation_Header(wire::Bytes& out, const Sky& sky, const Plan& plan, const char* rid) {
    wire::Append(out, ashtech_messages::Rid(rid));
    wire::Append(
        out, nav_messages::Ion_Message(Ion_Of(Sent_At(plan, plan.start - 2), plan.leap_seconds)));
    Ephemerides(out, sky, plan, plan.start - 1);
}

// The GPS almanac, sent once the receiver knows its time.
void Gps_Almanac(wire::Bytes& out, const Sky& sky, const Plan& plan, double t) {
    for (const Orbit& o : sky.Orbits())
        if (o.prn <= 32) wire::Append(out, nav_messages::Sal_Message(Sal_Of(o, Sent_At(plan, t))));
}

void Ephemerides(wire::Bytes& out, const Sky& sky, const Plan& plan, double t) {
    const double toe = std::ceil(t / 7200.0) * 7200.0;
    for (const Sighting& s : sky.Visible(t, 5.0, false))
        for (const Orbit& o : sky.Orbits())
            if (o.prn == s.prn)
                wire::Append(out,
                             nav_messages::Snv_Message(Snv_Of(
                                 plan.fresh_ephemerides ? At_Toe(o, toe) : o, Sent_At(plan, t))));
}

// The position record of a plan's epoch: the antenna's place and site, the
// clock (offset in m, drift in m/s, as ranges are), and the start-up
// placeholders (PDOP 0, kilometres away).
ashtech_messages::Position_Fix Fix_Of(const Sky& sky, const Plan& plan, double t, int epoch,
                                      const Vec3& antenna, const std::string& site,
                                      const Receiver_Clock& clock) {
    ashtech_messages::Position_Fix p = Fix_Of(sky, Sent_At(plan, t), epoch);
    p.site = site;
    p.x += antenna.x - sky.Receiver().x;
    p.y += antenna.y - sky.Receiver().y;
    p.z += antenna.z - sky.Receiver().z;
    p.clock_offset = static_cast<float>(clock.Offset() * C);
    if (plan.habits.clock_drift != 0.0) p.clock_drift = static_cast<float>(clock.Rate_Mps());
    if (epoch < plan.habits.placeholder_epochs) {
        p.pdop = 0;
        p.x += 2600.0;
        p.y -= 3900.0;
        p.z += 1700.0;
    }
    return p;
}

nav_messages::Sag Sag_Of(const Orbit& o, int day_of_year) {
    nav_messages::Sag m;
    m.slot = o.prn - 37;
    m.channel = o.glonass_channel;
    m.health = 0;
    m.e = static_cast<float>(o.e);
    m.day = day_of_year;
    m.delta_i = static_cast<float>((o.i0 - 63.0 * PI / 180.0) / PI);
    m.lambda = static_cast<float>(std::remainder(o.omega0, 2 * PI) / PI);
    m.t_lambda = static_cast<float>(std::fmod(o.m0 / (2 * PI) * 40544.0, 86400.0));
    m.omega = static_cast<float>(o.omega / PI);
    m.delta_t = -2655.0f;
    m.clock = 1.0e-5f;
    return m;
}

}  // namespace

nav_messages::Snv Snv_Of(const scenario::Orbit& o, week_time::Week_Second sent) {
    nav_messages::Snv m;
    m.prn = o.prn;
    m.week = sent.week;
    m.tow = static_cast<int32_t>(sent.second);
    // An ephemeris for the next week keeps the week of its transmission.
    m.toe = static_cast<int32_t>(week_time::Split(0, o.toe).second);
    m.toc = m.toe;
    m.iode = m.iodc = (m.toe / 7200 + o.prn) % 256;
    m.af0 = static_cast<float>(o.af0);
    m.af1 = static_cast<float>(o.af1);
    m.af2 = static_cast<float>(o.af2);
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
    m.cic = static_cast<float>(o.cic);
    m.crc = static_cast<float>(o.crc);
    m.cis = static_cast<float>(o.cis);
    m.crs = static_cast<float>(o.crs);
    m.cuc = static_cast<float>(o.cuc);
    m.cus = static_cast<float>(o.cus);
    m.tgd = static_cast<float>(o.tgd);
    return m;
}

nav_messages::Sng Sng_Of(const scenario::Sky& sky, int prn, double t, int leap_seconds) {
    nav_messages::Sng m;
    // Reference time on the quarter hour of the GLONASS day (UTC + 3 h).
    // The reference instant lies before t by the time since the quarter hour;
    // tb is its time of day, which starts again at the GLONASS midnight.
    const double moscow = std::fmod(t, 86400.0) - leap_seconds + 10800.0;
    const double quarter = std::floor(moscow / 900.0) * 900.0;
    const double tb = std::fmod(quarter, 86400.0);
    const double tref = t - (moscow - quarter);
    for (const Orbit& o : sky.Orbits()) {
        if (o.prn != prn) continue;
        Vec3 p, v;
        Sky::Position(o, tref, p, v);
        m.x = p.x / 1000.0;
        m.y = p.y / 1000.0;
        m.z = p.z / 1000.0;
        m.vx = static_cast<float>(v.x / 1000.0);
        m.vy = static_cast<float>(v.y / 1000.0);
        m.vz = static_cast<float>(v.z / 1000.0);
        m.k = o.glonass_channel;
    }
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

namespace {

// What a receiver model sends: its identification, its channels for GPS and
// for all satellites, GLONASS or not, and MPC (C/A, L1, L2) or MCA (C/A).
struct Receiver_Model {
    const char* rid;
    size_t gps_channels, channels;
    bool glonass, dual;
};

// The satellites an epoch observes, by elevation: GPS first, then GLONASS
// on the channels left.
std::vector<Sighting> Observed(const Sky& sky, double t, const Receiver_Model& model,
                               const Vec3& antenna) {
    std::vector<Sighting> visible = sky.Visible(t, 5.0, false, antenna);
    if (visible.size() > model.gps_channels) visible.resize(model.gps_channels);
    if (model.glonass) {
        std::vector<Sighting> more = sky.Visible(t, 5.0, true, antenna);
        if (more.size() > model.channels - visible.size())
            more.resize(model.channels - visible.size());
        visible.insert(visible.end(), more.begin(), more.end());
    }
    return visible;
}

// A receiver's stream: observation epochs each closed by its PBN, the
// almanacs after the first, ephemerides every nav_period seconds.
wire::Bytes Session(const Plan& plan, const Receiver_Model& model) {
    const bool glonass = model.glonass;
    Sky sky(plan.lat, plan.lon, plan.height, plan.week, std::ceil(plan.start / 7200.0) * 7200.0,
            glonass);
    Phase_Keeper l1, l2;
    Receiver_Clock clock(plan.habits, plan.start);
    Smoothing_Counts counts;
    wire::Bytes out;
    Navigation_Header(out, sky, plan, model.rid);
    const int leap = plan.leap_seconds;
    for (int n = 0; n < plan.epochs; ++n) {
        const double t = plan.start + static_cast<double>(n) * plan.interval;
        const int second = n * plan.interval;
        const bool nav_due = second % plan.nav_period < plan.interval;
        if (Epoch_Missing(plan, n)) {
            if (n > 0 && nav_due) Ephemerides(out, sky, plan, t);
            continue;
        }
        clock.At(t);
        const Rover_State rover = Rover_At(plan, n);
        const Vec3 antenna = sky.Local_Offset(rover.east, rover.north, 0.0);
        const std::vector<Sighting> visible = Observed(sky, t, model, antenna);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Sighting& s = visible[i];
            const bool is_glonass = s.prn > 32;
            const int k = Channel_Of(sky, s.prn);
            ashtech_messages::Observation o;
            // GLONASS tags count in UTC.
            o.seq = is_glonass ? Seq_Of(t + 1800.0 - leap) : Seq_Of(t);
            o.left = static_cast<uint8_t>(visible.size() - 1 - i);
            o.svprn = static_cast<uint8_t>(is_glonass ? s.prn - 5 : s.prn);
            o.elevation = static_cast<uint8_t>(std::lround(s.elevation_deg));
            o.azimuth = static_cast<uint8_t>(std::lround(s.azimuth_deg / 2.0) % 180);
            o.channel = static_cast<uint8_t>(i + 1);
            const double f1 = is_glonass ? 1602e6 + k * 562500.0 : L1;
            const double f2 = is_glonass ? 1246e6 + k * 437500.0 : L2;
            double lambda1 = C / f1, lambda2 = C / f2;
            const double rate = s.range_rate_mps + clock.Rate_Mps();
            const double offset = clock.Offset();
            double iono = 3.0 / std::sin(std::max(s.elevation_deg, 5.0) * PI / 180.0);
            o.signals[0] =
                Make_Signal(s.range_m + s.group_delay_m + iono, rate, lambda1,
                            l1.Cycles(s.prn, s.range_m - iono + clock.Phase_M(), lambda1),
                            s.elevation_deg, offset);
            o.signals[1] = o.signals[0];
            o.signals[1].range += 0.35 / C;
            o.signals[1].ireg = static_cast<uint8_t>(o.signals[0].ireg - 8);
            const double gamma = (f1 / f2) * (f1 / f2);
            double l2_iono = iono * gamma;
            o.signals[2] =
                Make_Signal(s.range_m + gamma * s.group_delay_m + l2_iono, rate, lambda2,
                            l2.Cycles(s.prn, s.range_m - l2_iono + clock.Phase_M(), lambda2),
                            s.elevation_deg - 10.0, offset);
            const uint8_t count =
                plan.habits.wrapping_smooth_count ? counts.Count(s.prn, n, plan.interval) : 0;
            for (ashtech_messages::Signal& sig : o.signals) {
                // GLONASS ranges are measured in UTC: the decoder takes the leap seconds off.
                if (is_glonass) sig.range += leap;
                if (plan.habits.wrapping_smooth_count) sig.smooth_count = count;
            }
            wire::Append(out, model.dual ? ashtech_messages::Mpc(o) : ashtech_messages::Mca(o));
        }
        wire::Append(out,
                     ashtech_messages::Pbn(Fix_Of(sky, plan, t, n, antenna, rover.site, clock)));
        if (n == 0) {
            Gps_Almanac(out, sky, plan, t);
            if (glonass)
                for (const Orbit& o : sky.Orbits())
                    if (o.prn > 32) wire::Append(out, nav_messages::Sag_Message(Sag_Of(o, 357)));
        }
        if (nav_due) {
            if (n > 0) Ephemerides(out, sky, plan, t);
            if (glonass)
                for (const Sighting& s : sky.Visible(t, 5.0, true))
                    wire::Append(out, nav_messages::Sng_Message(Sng_Of(sky, s.prn, t, leap)));
        }
    }
    return out;
}

}  // namespace

wire::Bytes Z12(const Plan& plan) {
    return Session(plan, {"ZM,30,4PRT,C50,1C00", 12, 12, false, true});
}

wire::Bytes Z18(const Plan& plan) {
    return Session(plan, {"18,00,ZE00", 12, 24, true, true});
}

wire::Bytes GG24(const Plan& plan) {
    return Session(plan, {"G2,GJ02", 14, 24, true, false});
}

}  // namespace sample_streams
