// A deterministic, physically plausible scenario of satellites seen from a
// fixed receiver: Keplerian orbits for GPS and GLONASS, the geometric range,
// elevation, azimuth and Doppler of each satellite above the mask, and the
// broadcast parameters that describe the same orbits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace scenario {

constexpr double C = 299792458.0;
constexpr double GM = 3.986005e14;
constexpr double OMEGA_E = 7.2921151467e-5;
constexpr double PI = 3.1415926535898;
constexpr double L1 = 1575.42e6;
constexpr double L2 = 1227.60e6;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// Orbit of one satellite in broadcast form (angles in radians, SI units).
struct Orbit {
    int prn = 0;  // 1-32 GPS, 38-61 GLONASS (slot + 37)
    double roota = 0, e = 0, i0 = 0, omega0 = 0, omega = 0, m0 = 0;
    double omegadot = 0, idot = 0, deltan = 0;
    // Harmonic corrections as broadcast (rad and m), in single precision.
    double cuc = 0, cus = 0, crc = 0, crs = 0, cic = 0, cis = 0;
    double toe = 0;  // reference second of the sky's week (604800: 0 of the next)
    int week = 0;
    double af0 = 0, af1 = 0, af2 = 0;  // clock, s, s/s and s/s^2, from toe
    double tgd = 0;                    // L1-L2 group delay, s
    int glonass_channel = 0;           // frequency channel, GLONASS only
};

struct Sighting {
    int prn = 0;
    double elevation_deg = 0, azimuth_deg = 0;
    double range_m = 0;         // geometric range plus satellite clock
    double group_delay_m = 0;   // c tgd: added to L1 codes, (f1/f2)^2 times it to L2
    double range_rate_mps = 0;  // d(range)/dt
    Vec3 position;              // ECEF of the satellite at transmission
    Vec3 velocity;
};

class Sky {
  public:
    // A receiver at latitude/longitude (degrees) and height (m); orbits for
    // the given GPS week and reference time of the ephemerides.
    Sky(double lat_deg, double lon_deg, double height_m, int week, double toe, bool with_glonass);

    const Vec3& Receiver() const { return receiver_; }
    const std::vector<Orbit>& Orbits() const { return orbits_; }
    // Satellites above the mask at GPS second of week t, by elevation.
    std::vector<Sighting> Visible(double t, double mask_deg, bool glonass) const;
    // The same seen from an antenna near the receiver (a rover's).
    std::vector<Sighting> Visible(double t, double mask_deg, bool glonass,
                                  const Vec3& antenna) const;
    // The receiver moved by east/north/up metres in its local frame.
    Vec3 Local_Offset(double east_m, double north_m, double up_m) const;
    // ECEF position and velocity of an orbit at second of week t.
    static void Position(const Orbit& o, double t, Vec3& p, Vec3& v);

  private:
    Vec3 receiver_;
    double lat_, lon_;
    std::vector<Orbit> orbits_;
};

// The same orbit described at another reference time: the elements carried
// forward so that Position gives the same satellite (a receiver's fresh
// ephemeris every two hours).
Orbit At_Toe(const Orbit& o, double toe);

}  // namespace scenario
