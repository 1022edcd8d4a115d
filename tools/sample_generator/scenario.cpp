/*
 * Builds a repeatable set of satellite orbits and works out what a receiver at a fixed site would
 * measure from them. The Sky constructor fills the orbit list once, and the other methods only
 * read it. Visible takes each orbit of the wanted system through Signal_Path, which calls Position
 * repeatedly to find where the signal left, then turns the result into angles, range and range
 * rate. Times are seconds on the same continuous scale as toe, and nothing here wraps a time
 * difference at the end of a week.
 */
#include "scenario.h"

#include <algorithm>
#include <cmath>

namespace scenario {

namespace {
constexpr double DEG = PI / 180.0;

Vec3 Geodetic_To_Ecef(double lat, double lon, double h) {
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2 - f);
    double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1 - e2) + h) * std::sin(lat)};
}

// A small, fixed pseudo-random sequence so that every run gives the same sky.
double Jitter(int n) {
    // Unsigned arithmetic is needed: the products wrap modulo 2^32, where signed overflow would be
    // undefined. The result runs from -0.5 to 0.4999.
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x % 10000) / 10000.0 - 0.5;
}
}  // namespace

Sky::Sky(double lat_deg, double lon_deg, double height_m, int week, double toe, bool with_glonass)
    : lat_(lat_deg * DEG), lon_(lon_deg * DEG) {
    receiver_ = Geodetic_To_Ecef(lat_, lon_, height_m);
    // GPS: six planes of four satellites.
    for (int plane = 0; plane < 6; ++plane) {
        for (int slot = 0; slot < 4; ++slot) {
            Orbit o;
            o.prn = plane * 4 + slot + 1;
            // Each element adds its own offset to prn. The offsets lie at least 50 apart and prn
            // ends at 24, so no two elements share a draw.
            o.roota = std::sqrt(26559700.0 + 2000.0 * Jitter(o.prn));
            // Adding 0.5 makes the draw run from 0 to 0.9999, which keeps e between 0.004 and
            // 0.010.
            o.e = 0.004 + 0.006 * (Jitter(o.prn + 100) + 0.5);
            o.i0 = (55.0 + 0.8 * Jitter(o.prn + 200)) * DEG;
            o.omega0 = (plane * 60.0 + 10.0) * DEG;
            o.omega = (40.0 + 90.0 * Jitter(o.prn + 300)) * DEG;
            o.m0 = (slot * 90.0 + plane * 15.0) * DEG;
            o.omegadot = -8.0e-9;
            o.idot = 1.0e-10 * Jitter(o.prn + 400);
            o.deltan = 4.5e-9;
            o.toe = toe;
            o.week = week;
            o.af0 = 2.0e-5 * Jitter(o.prn + 500);
            o.af1 = 1.0e-12 * Jitter(o.prn + 600);
            // Harmonic terms and group delays of the size real ephemerides
            // carry, single precision as broadcast.
            o.af2 = static_cast<float>(2.0e-19 * Jitter(o.prn + 650));
            o.crs = static_cast<float>(200.0 * Jitter(o.prn + 700));
            o.crc = static_cast<float>(150.0 + 200.0 * Jitter(o.prn + 750));
            o.cuc = static_cast<float>(1.0e-5 * Jitter(o.prn + 800));
            o.cus = static_cast<float>(1.6e-5 * Jitter(o.prn + 850));
            o.cic = static_cast<float>(2.0e-7 * Jitter(o.prn + 900));
            o.cis = static_cast<float>(2.0e-7 * Jitter(o.prn + 950));
            o.tgd = static_cast<float>(2.0e-8 * Jitter(o.prn + 1000));
            orbits_.push_back(o);
        }
    }
    if (!with_glonass) return;
    // GLONASS: three planes of eight satellites.
    for (int plane = 0; plane < 3; ++plane) {
        for (int slot = 0; slot < 8; ++slot) {
            Orbit o;
            int number = plane * 8 + slot + 1;
            // Numbers 1 to 24 become 38 to 61, above the limit of 32 by which Visible tells the
            // two systems apart.
            o.prn = number + 37;
            o.roota = std::sqrt(25510000.0);
            o.e = 0.001;
            o.i0 = 64.8 * DEG;
            o.omega0 = (plane * 120.0 + 5.0) * DEG;
            o.omega = 30.0 * DEG;
            o.m0 = (slot * 45.0 + plane * 15.0) * DEG;
            o.omegadot = -9.0e-9;
            o.toe = toe;
            o.week = week;
            // Gives channels -7 to 6: satellite 1 gets -6, 13 gets 6, 14 gets -7, and 15 shares -6
            // with 1.
            o.glonass_channel = (number % 14) - 7;
            orbits_.push_back(o);
        }
    }
}

void Sky::Position(const Orbit& o, double t, Vec3& p, Vec3& v) {
    auto at = [&o](double when) {
        double a = o.roota * o.roota;
        double n = std::sqrt(GM / (a * a * a)) + o.deltan;
        double tk = when - o.toe;
        double m = o.m0 + n * tk;
        double e_anom = m;
        // Solves Kepler's equation by fixed-point iteration. Each pass shrinks the error by about
        // the factor e, so eight passes reach double precision for the eccentricities here, all at
        // most 0.01; a much larger e would need more.
        for (int i = 0; i < 8; ++i) e_anom = m + o.e * std::sin(e_anom);
        double nu = std::atan2(std::sqrt(1 - o.e * o.e) * std::sin(e_anom), std::cos(e_anom) - o.e);
        double phi = nu + o.omega;
        double s2 = std::sin(2 * phi), c2 = std::cos(2 * phi);
        double u = phi + o.cus * s2 + o.cuc * c2;
        double r = a * (1 - o.e * std::cos(e_anom)) + o.crs * s2 + o.crc * c2;
        double inc = o.i0 + o.idot * tk + o.cis * s2 + o.cic * c2;
        // The node's reference is the start of the week of the broadcast
        // toe: a toe at the end of the week is 0 of the next.
        double node = o.omega0 + (o.omegadot - OMEGA_E) * tk - OMEGA_E * std::fmod(o.toe, 604800.0);
        double xp = r * std::cos(u), yp = r * std::sin(u);
        return Vec3{xp * std::cos(node) - yp * std::cos(inc) * std::sin(node),
                    xp * std::sin(node) + yp * std::cos(inc) * std::cos(node), yp * std::sin(inc)};
    };
    p = at(t);
    // The two positions are exactly one second apart, so their difference is already in metres per
    // second. Changing the half-second steps would require a division.
    Vec3 later = at(t + 0.5), earlier = at(t - 0.5);
    v = {later.x - earlier.x, later.y - earlier.y, later.z - earlier.z};
}

namespace {

// The satellite where the signal left it, in the Earth-fixed frame of its
// arrival at t: the position at t - range/c, turned by the Earth's rotation
// during the flight.
void Signal_Path(const Orbit& o, double t, const Vec3& receiver, Vec3& p, Vec3& v, double& dx,
                 double& dy, double& dz, double& range) {
    // A first guess for a path of about 22,500 km. Each pass recomputes the flight time from the
    // range just found; the satellite moves so slowly compared with light that three passes are
    // ample.
    double flight = 0.075;
    for (int i = 0; i < 3; ++i) {
        Sky::Position(o, t - flight, p, v);
        const double turn = OMEGA_E * flight, c = std::cos(turn), s = std::sin(turn);
        // The turn is about 5.5e-6 rad, which shifts a GPS satellite by up to some 145 m. Only dx,
        // dy, dz and range use the turned position; p and v stay in the frame of transmission.
        const Vec3 q{c * p.x + s * p.y, -s * p.x + c * p.y, p.z};
        dx = q.x - receiver.x;
        dy = q.y - receiver.y;
        dz = q.z - receiver.z;
        range = std::sqrt(dx * dx + dy * dy + dz * dz);
        flight = range / C;
    }
}

}  // namespace

Orbit At_Toe(const Orbit& o, double toe) {
    constexpr double WEEK = 604800.0;
    Orbit r = o;
    const double dt = toe - o.toe;
    const double a = o.roota * o.roota;
    const double n = std::sqrt(GM / (a * a * a)) + o.deltan;
    r.m0 = std::remainder(o.m0 + n * dt, 2 * PI);
    // The node counts from the start of the week of toe.
    const double weeks = std::floor(toe / WEEK) - std::floor(o.toe / WEEK);
    r.omega0 = std::remainder(o.omega0 + o.omegadot * dt - OMEGA_E * WEEK * weeks, 2 * PI);
    r.i0 = o.i0 + o.idot * dt;
    r.af0 = o.af0 + o.af1 * dt + o.af2 * dt * dt;
    r.af1 = o.af1 + 2 * o.af2 * dt;
    r.toe = toe;
    return r;
}

// Applies the transpose of the rotation in Visible, with the axes at the receiver's own latitude
// and longitude, and returns an ECEF point that can be passed to Visible as the antenna.
Vec3 Sky::Local_Offset(double east_m, double north_m, double up_m) const {
    const double sl = std::sin(lat_), cl = std::cos(lat_), so = std::sin(lon_), co = std::cos(lon_);
    return {receiver_.x - so * east_m - sl * co * north_m + cl * co * up_m,
            receiver_.y + co * east_m - sl * so * north_m + cl * so * up_m,
            receiver_.z + cl * north_m + sl * up_m};
}

std::vector<Sighting> Sky::Visible(double t, double mask_deg, bool glonass) const {
    return Visible(t, mask_deg, glonass, receiver_);
}

// Elevation and azimuth use the local axes of the receiver, not of the antenna, so the antenna
// must be near: 10 km away the vertical already differs by about 0.09 degrees.
std::vector<Sighting> Sky::Visible(double t, double mask_deg, bool glonass,
                                   const Vec3& antenna) const {
    std::vector<Sighting> out;
    const double sl = std::sin(lat_), cl = std::cos(lat_), so = std::sin(lon_), co = std::cos(lon_);
    for (const Orbit& o : orbits_) {
        if ((o.prn > 32) != glonass) continue;
        Vec3 p, v;
        double dx = 0, dy = 0, dz = 0, range = 0;
        Signal_Path(o, t, antenna, p, v, dx, dy, dz, range);
        double east = -so * dx + co * dy;
        double north = -sl * co * dx - sl * so * dy + cl * dz;
        double up = cl * co * dx + cl * so * dy + sl * dz;
        double elevation = std::asin(up / range) / DEG;
        if (elevation < mask_deg) continue;
        double azimuth = std::atan2(east, north) / DEG;
        // atan2 gives -180 to 180; due west comes out as -90 and becomes 270.
        if (azimuth < 0) azimuth += 360.0;
        Sighting s;
        s.prn = o.prn;
        s.elevation_deg = elevation;
        s.azimuth_deg = azimuth;
        const double since_toc = t - range / C - o.toe;
        // A satellite clock running ahead shortens the measured range: an af0 of 1e-5 s takes off
        // about 2998 m. The clock is evaluated at transmission, with toe as its reference time.
        s.range_m = range - (o.af0 + o.af1 * since_toc + o.af2 * since_toc * since_toc) * C;
        s.group_delay_m = o.tgd * C;
        // A GPS satellite's clock runs ahead by -2 r.v / c^2 on its eccentric orbit.
        if (o.prn <= 32) s.range_m += 2.0 * (p.x * v.x + p.y * v.y + p.z * v.z) / C;
        s.range_rate_mps = (dx * v.x + dy * v.y + dz * v.z) / range;
        s.position = p;
        s.velocity = v;
        out.push_back(s);
    }
    // Highest satellite first; the order of equal elevations is unspecified.
    std::sort(out.begin(), out.end(), [](const Sighting& a, const Sighting& b) {
        return a.elevation_deg > b.elevation_deg;
    });
    return out;
}

}  // namespace scenario
