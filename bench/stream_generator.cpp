/*
 * Builds synthetic receiver output by appending encoded messages to one growing buffer. Both
 * generators send an identification and an early position, then run in one-second epochs:
 * navigation data when due, the observations, and the position that ends the epoch. Values are
 * computed from satellite number, epoch number and time, with no random source, so the same size
 * request gives the same stream. Time t counts seconds from the start of FIRST_WEEK and keeps
 * growing; Sent_At folds it into week and second where a message needs them.
 */
#include "stream_generator.h"

#include <cmath>
#include <cstdint>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/week_time.h"

namespace bench_streams {

namespace {

constexpr double C = 299792458.0;
// Metres per cycle: about 0.1903 for L1 and 0.2442 for L2.
constexpr double L1_WAVELENGTH = C / 1575.42e6;
constexpr double L2_WAVELENGTH = C / 1227.60e6;
constexpr double PI = 3.141592653589793;
constexpr double ORBIT_RATE = 2.0 * PI / 43082.0;  // half a sidereal day
constexpr int LEAP_SECONDS = 18;
// Compared with the epoch number, which works as seconds only because epochs are one second apart.
constexpr int NAV_PERIOD = 300;  // seconds between navigation messages
constexpr int GPS_SATELLITES = 32;

// One satellite's geometry at second t: range (m), range rate (m/s), elevation.
struct Geometry {
    double range, rate;
    int elevation, azimuth;
};

// The range swings between 20,500 and 25,500 km, and the rate is its exact derivative, at most
// about 365 m/s, so range and Doppler agree. Each number shifts the phase by 0.7 rad to keep
// satellites apart. Elevation stays within 10 to 90 and azimuth below 180, so both fit the
// one-byte fields they are stored in.
Geometry Geometry_Of(int prn, double t) {
    const double phase = ORBIT_RATE * t + prn * 0.7;
    Geometry g;
    g.range = 2.3e7 + 2.5e6 * std::sin(phase);
    g.rate = 2.5e6 * ORBIT_RATE * std::cos(phase);
    g.elevation = 10 + static_cast<int>(40.0 * (1.0 + std::cos(phase)));
    g.azimuth = (prn * 23 + static_cast<int>(t / 120.0)) % 180;
    return g;
}

// Range goes out in seconds, phase in cycles and Doppler in 1e-4 cycles per second. The extra
// metres lengthen the code range and shorten the phase, as the ionosphere does.
ashtech_messages::Signal Signal_Of(const Geometry& g, double wavelength, double extra_m) {
    ashtech_messages::Signal s;
    s.range = (g.range + extra_m) / C;
    s.phase = (g.range - extra_m) / wavelength - 1.0e8;
    // Positive while the range grows, as receivers count it.
    s.doppler = static_cast<int32_t>(std::lround(g.rate / wavelength * 1e4));
    s.ireg = static_cast<uint8_t>(20 + g.elevation / 3);
    s.smoothing_cm = static_cast<int32_t>(std::lround(std::sin(g.range) * 25.0));
    s.smooth_count = 100;
    return s;
}

uint16_t Seq_Of(double t) {
    // Counts 50 ms steps within the half hour: t = 200000 leaves 200 s, giving 4000. The last
    // modulo catches a time that rounds up to 36000.
    return static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
}

// The GPS satellites in view in the hour of epoch n: count consecutive numbers.
int Gps_Prn(long n, int j) {
    // The integer division must come first: it moves the window by three numbers an hour, so n =
    // 7200 starts at satellite 7. Counts up to 32 give no duplicates within an epoch.
    return 1 + static_cast<int>((n / 3600 * 3 + j) % GPS_SATELLITES);
}

// The time of a message as the receiver sends it: the second of week wraps
// at the week's end.
week_time::Week_Second Sent_At(double t) {
    return week_time::Split(FIRST_WEEK, t);
}

nav_messages::Snv Ephemeris_Of(int prn, double t) {
    const week_time::Week_Second sent = Sent_At(t);
    nav_messages::Snv m;
    m.prn = prn;
    m.week = sent.week;
    m.tow = static_cast<int32_t>(sent.second);
    // The next two-hour mark; past the week's end it belongs to the next week.
    m.toe = static_cast<int32_t>(
        week_time::Split(0, std::floor(sent.second / 7200.0) * 7200.0 + 7200.0).second);
    m.toc = m.toe;
    // The issue number changes with the two-hour mark: sent at 200000, toe is 201600, the 28th
    // mark, so satellite 5 gets 33.
    m.iode = m.iodc = (m.toe / 7200 + prn) % 256;
    m.m0 = 0.01 * prn;
    m.omega0 = -0.9 + 0.05 * prn;
    return m;
}

nav_messages::Sal Almanac_Of(int prn, double t) {
    const week_time::Week_Second sent = Sent_At(t);
    nav_messages::Sal m;
    m.prn = prn;
    m.m0 = 0.02 * prn;
    // The almanac carries only the low eight bits of the week, 52 for week 2100, while msg_week
    // keeps the full number.
    m.alm_week = static_cast<unsigned>(sent.week) & 0xFF;
    m.msg_week = static_cast<unsigned>(sent.week);
    m.msg_second = static_cast<int32_t>(sent.second);
    return m;
}

nav_messages::Ion Ionosphere_Of(double t) {
    const week_time::Week_Second sent = Sent_At(t);
    nav_messages::Ion m;
    m.wnt = m.wn_lsf = m.week = m.reception_week = static_cast<unsigned>(sent.week);
    // Equal values before and after mean that no leap second change is announced.
    m.dtls = m.dtlsf = LEAP_SECONDS;
    m.second = m.reception_second = static_cast<uint32_t>(sent.second);
    return m;
}

ashtech_messages::Position_Fix Fix_Of(double t, long n) {
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(Sent_At(t).second * 1000.0));
    p.site = "BNCH";
    p.x = 4177000.0 + 0.8 * std::sin(n * 0.37);
    p.y = 855000.0 + 0.6 * std::cos(n * 0.23);
    p.z = 4727000.0 + 1.1 * std::sin(n * 0.11);
    return p;
}

// Uses the same Gps_Prn window as the observations. The hourly change of satellites falls on a
// multiple of NAV_PERIOD, so new satellites send their ephemeris before their first observation.
void Gps_Navigation(wire::Bytes& out, long n, int satellites, double t) {
    // Ephemerides first: the first one teaches the decoder the receiver week.
    for (int j = 0; j < satellites; ++j)
        wire::Append(out, nav_messages::Snv_Message(Ephemeris_Of(Gps_Prn(n, j), t)));
    wire::Append(out, nav_messages::Ion_Message(Ionosphere_Of(t)));
    for (int j = 0; j < satellites; ++j)
        wire::Append(out, nav_messages::Sal_Message(Almanac_Of(Gps_Prn(n, j), t)));
}

// GLONASS slot j (1-based) and its frequency channel.
int Glonass_Channel(int slot) {
    // Slots 1 to 10 give channels -6 to 3. The navigation messages and the carrier wavelength in
    // Mca_Epoch must use this same mapping.
    return slot % 14 - 7;
}

void Glonass_Navigation(wire::Bytes& out, int satellites, double t) {
    // Moves GPS time of day to UTC plus three hours, the GLONASS time scale, and rounds down to 15
    // minutes: t = 200000 is 27200 s into its day, becomes 37982 and gives 37800. The outer fmod
    // wraps late hours into the next day.
    const double tod = std::fmod(t, 86400.0);
    const double tb =
        std::fmod(std::floor((tod - LEAP_SECONDS + 10800.0) / 900.0) * 900.0, 86400.0);
    for (int slot = 1; slot <= satellites; ++slot) {
        nav_messages::Sng e;
        e.slot = slot;
        e.k = Glonass_Channel(slot);
        e.tb = static_cast<int32_t>(tb);
        e.word1 = 0x00010000 + slot;
        e.word2 = 0;
        e.byte1 = e.byte2 = e.byte3 = 0;
        wire::Append(out, nav_messages::Sng_Message(e));
        nav_messages::Sag a;
        a.slot = slot;
        a.channel = Glonass_Channel(slot);
        wire::Append(out, nav_messages::Sag_Message(a));
    }
}

void Mpc_Epoch(wire::Bytes& out, long n, double t, int satellites, Stream& stream) {
    for (int j = 0; j < satellites; ++j) {
        const int prn = Gps_Prn(n, j);
        const Geometry g = Geometry_Of(prn, t);
        ashtech_messages::Observation o;
        o.seq = Seq_Of(t);
        // Messages still to come in this epoch: 11 on the first of 12, 0 on the last.
        o.left = static_cast<uint8_t>(satellites - 1 - j);
        o.svprn = static_cast<uint8_t>(prn);
        o.elevation = static_cast<uint8_t>(g.elevation);
        o.azimuth = static_cast<uint8_t>(g.azimuth);
        o.channel = static_cast<uint8_t>(j + 1);
        const double iono = 3.0 + 0.02 * (90 - g.elevation);
        o.signals[0] = Signal_Of(g, L1_WAVELENGTH, iono);
        o.signals[1] = Signal_Of(g, L1_WAVELENGTH, iono + 0.35);
        // Cannot go below zero, since Signal_Of gives at least 23 at the lowest elevation of 10.
        o.signals[1].ireg = static_cast<uint8_t>(o.signals[0].ireg - 8);
        // The ionospheric delay grows with the inverse square of the frequency: (1575.42 /
        // 1227.60)^2 is about 1.6469.
        o.signals[2] = Signal_Of(g, L2_WAVELENGTH, iono * 1.6469);
        wire::Append(out, ashtech_messages::Mpc(o));
        ++stream.satellites;
    }
}

void Mca_Epoch(wire::Bytes& out, long n, double t, int gps, int glonass, Stream& stream) {
    const int total = gps + glonass;
    for (int j = 0; j < total; ++j) {
        const bool is_glonass = j >= gps;
        const int slot = j - gps + 1;
        // For GLONASS this number only selects a geometry apart from the GPS ones; the number sent
        // is 32 + slot.
        const int number = is_glonass ? 37 + slot : Gps_Prn(n, j);
        const Geometry g = Geometry_Of(number, t);
        const double wavelength =
            is_glonass ? C / (1602e6 + Glonass_Channel(slot) * 562500.0) : L1_WAVELENGTH;
        ashtech_messages::Observation o;
        // GLONASS tags and ranges count in UTC; the decoder moves them to GPS time.
        o.seq = is_glonass ? Seq_Of(t + 1800.0 - LEAP_SECONDS) : Seq_Of(t);
        o.left = static_cast<uint8_t>(total - 1 - j);
        o.svprn = static_cast<uint8_t>(is_glonass ? 32 + slot : number);
        o.elevation = static_cast<uint8_t>(g.elevation);
        o.azimuth = static_cast<uint8_t>(g.azimuth);
        o.channel = static_cast<uint8_t>(j + 1);
        o.signals[0] = Signal_Of(g, wavelength, 3.0 + 0.02 * (90 - g.elevation));
        // Range is in seconds, so the leap seconds add directly. They match the tag: at t = 200000
        // it is 3640 against 4000 for GPS, 360 steps of 50 ms or 18 s.
        if (is_glonass) o.signals[0].range += LEAP_SECONDS;
        wire::Append(out, ashtech_messages::Mca(o));
        ++stream.satellites;
    }
}

}  // namespace

Stream Z12(size_t min_bytes) {
    constexpr int SATELLITES = 12;
    Stream s;
    // The size is tested only between epochs, so the stream ends on a whole epoch and may
    // overshoot; the spare 1 MiB leaves room for that without reallocating.
    s.bytes.reserve(min_bytes + (1u << 20));
    wire::Append(s.bytes, ashtech_messages::Rid("ZM,30,4PRT,C50,1C00"));
    // A position first, so that the first epoch already has its receiver time.
    wire::Append(s.bytes, ashtech_messages::Pbn(Fix_Of(FIRST_SECOND - 1.0, 0)));
    for (long n = 0; s.bytes.size() < min_bytes; ++n) {
        const double t = FIRST_SECOND + static_cast<double>(n);
        if (n % NAV_PERIOD == 0) Gps_Navigation(s.bytes, n, SATELLITES, t);
        Mpc_Epoch(s.bytes, n, t, SATELLITES, s);
        wire::Append(s.bytes, ashtech_messages::Pbn(Fix_Of(t, n)));
        ++s.epochs;
    }
    return s;
}

Stream GG24(size_t min_bytes) {
    constexpr int GPS = 14;
    constexpr int GLONASS = 10;
    Stream s;
    s.bytes.reserve(min_bytes + (1u << 20));
    wire::Append(s.bytes, ashtech_messages::Rid("G2,GJ02"));
    wire::Append(s.bytes, ashtech_messages::Pbn(Fix_Of(FIRST_SECOND - 1.0, 0)));
    for (long n = 0; s.bytes.size() < min_bytes; ++n) {
        const double t = FIRST_SECOND + static_cast<double>(n);
        if (n % NAV_PERIOD == 0) {
            Gps_Navigation(s.bytes, n, GPS, t);
            // Follows the GPS set, whose first ephemeris gives the decoder its week.
            Glonass_Navigation(s.bytes, GLONASS, t);
        }
        Mca_Epoch(s.bytes, n, t, GPS, GLONASS, s);
        wire::Append(s.bytes, ashtech_messages::Pbn(Fix_Of(t, n)));
        ++s.epochs;
    }
    return s;
}

}  // namespace bench_streams
