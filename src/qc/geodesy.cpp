/*
 * Converts Earth-fixed coordinates to latitude, longitude and height, and turns offsets into local
 * directions. Look angles build on the local offset, so the geodetic place passed in must belong
 * to the same receiver position.
 */
#include "qc/geodesy.h"

#include <cmath>

namespace qc {

namespace {
constexpr double A = 6378137.0;
constexpr double F = 1.0 / 298.257223563;
constexpr double E2 = F * (2.0 - F);
constexpr double PI = 3.14159265358979323846;
}  // namespace

Geodetic To_Geodetic(const Ecef& p) {
    Geodetic g;
    double r = std::hypot(p.x, p.y);
    // The Earth's centre has no direction, so all fields stay zero.
    if (r == 0.0 && p.z == 0.0) return g;
    g.lon_rad = std::atan2(p.y, p.x);
    double lat = std::atan2(p.z, r * (1.0 - E2));
    double n = A;
    // Latitude and the curvature radius n depend on each other, so they are refined in turn from a
    // first guess.
    for (int i = 0; i < 6; ++i) {
        double s = std::sin(lat);
        n = A / std::sqrt(1.0 - E2 * s * s);
        lat = std::atan2(p.z + n * E2 * s, r);
    }
    g.lat_rad = lat;
    double c = std::cos(lat);
    // Near the poles r / c divides two vanishing numbers, so the height is taken along the axis
    // instead.
    g.height_m = std::abs(c) > 1e-9 ? r / c - n : std::abs(p.z) - n * (1.0 - E2);
    return g;
}

Neu To_Neu(const Geodetic& at, const Ecef& d) {
    double sl = std::sin(at.lat_rad), cl = std::cos(at.lat_rad);
    double so = std::sin(at.lon_rad), co = std::cos(at.lon_rad);
    Neu n;
    n.east = -so * d.x + co * d.y;
    n.north = -sl * co * d.x - sl * so * d.y + cl * d.z;
    n.up = cl * co * d.x + cl * so * d.y + sl * d.z;
    return n;
}

Look_Angles Look_From(const Ecef& receiver, const Geodetic& at, const Ecef& satellite) {
    Neu n =
        To_Neu(at, {satellite.x - receiver.x, satellite.y - receiver.y, satellite.z - receiver.z});
    Look_Angles a;
    double horizontal = std::hypot(n.north, n.east);
    a.elevation_deg = std::atan2(n.up, horizontal) * 180.0 / PI;
    double az = std::atan2(n.east, n.north) * 180.0 / PI;
    // atan2 gives -180 to 180; due west comes out as -90 and becomes 270.
    a.azimuth_deg = az < 0 ? az + 360.0 : az;
    return a;
}

}  // namespace qc
