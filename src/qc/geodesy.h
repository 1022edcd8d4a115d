// Earth-fixed coordinates: geodetic latitude/longitude on WGS 84, local
// north/east/up offsets, and a satellite's elevation and azimuth.
#pragma once

namespace qc {

struct Ecef {
    double x = 0, y = 0, z = 0;
};

struct Geodetic {
    double lat_rad = 0, lon_rad = 0, height_m = 0;
};

struct Neu {
    double north = 0, east = 0, up = 0;
};

struct Look_Angles {
    double elevation_deg = 0, azimuth_deg = 0;  // azimuth 0..360 from north
};

Geodetic To_Geodetic(const Ecef& p);
// The offset d (ECEF, m) in the local frame at a place.
Neu To_Neu(const Geodetic& at, const Ecef& d);
Look_Angles Look_From(const Ecef& receiver, const Geodetic& at, const Ecef& satellite);

}  // namespace qc
