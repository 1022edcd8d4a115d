/*
 * Converts one GLONASS almanac message to Keplerian elements in two stages. The mean motion, orbit
 * size and drift of node and perigee come first, from the message's corrections to nominal values.
 * The node and the mean anomaly are then carried from the node passage to the start of the week.
 * The conversion divides by the period and takes the root of 1 - e untested, so the check of both
 * has to come before it.
 */
#include "decode/ashtech/glonass_almanac.h"

#include <cmath>

#include "platform/kernel/m_time.h"

namespace {
// The constants of the receiver maker's conversion, exactly.
constexpr double PI = 3.1415926536;
constexpr double TWO_PI = 6.2831853072;
constexpr double GM = 3.9860044e14;             // m^3/s^2
constexpr double EARTH_RADIUS = 6378136.0;      // m
constexpr double EARTH_ROTATION = 7.292115e-5;  // rad/s
constexpr double INCLINATION_63 = 1.0995574287599998;
constexpr double DRACONIC_PERIOD = 43200.0;  // s
constexpr double NODE_RATE = -2.02005700462963e-6;
constexpr double PERIGEE_RATE = 1.010028502314815e-6;
}  // namespace

bool Glonass_Almanac_Convertible(const GLOALM_STRCT& m) {
    const double period = m.delta_t + DRACONIC_PERIOD;
    // Comparisons with NaN are false, so a NaN eccentricity is refused as well.
    return std::isfinite(period) && period > 0.0 && m.e >= 0.0f && m.e < 1.0f;
}

almanac Glonass_To_Kepler(const GLOALM_STRCT& m, double reception) {
    const int year = mTime(reception).get_year(0.001);
    const mTime day_start(year, static_cast<int>(m.day), 0, 0, 0.5);
    const double week_second = std::floor(day_start.Gps_Second_Of_Week());

    const double e = m.e;
    const double i = m.delta_i * PI + INCLINATION_63;
    const double period = m.delta_t + DRACONIC_PERIOD;
    const double n = TWO_PI / period;
    // Kepler's third law gives the axis as the cube root of GM / n², so its root is the sixth
    // root. A delta_t of -2656 s makes the period 40544 s, the axis about 25508 km and roota about
    // 5050.
    const double roota = std::pow(GM / (n * n), 1.0 / 6.0);
    const double k = std::pow(EARTH_RADIUS / (roota * roota), 3.5);
    const double node_rate = NODE_RATE * std::cos(i) * k;
    const double perigee_rate = (5.0 * std::cos(i) * std::cos(i) - 1.0) * k * PERIGEE_RATE;

    // From the node passage back to the start of the almanac week (toa 0).
    const double dt = 10800.0 - (m.t_lambda + week_second);

    almanac a;
    a.prn = static_cast<uint8_t>(m.slot + 37);
    a.health = static_cast<uint8_t>(m.health & 0xFF);
    a.week = static_cast<uint16_t>(day_start.Gps_Week());
    a.toa = 0;
    a.e = e;
    a.i0 = i;
    a.roota = roota;
    a.af0 = m.clock;
    a.af1 = 0.0;
    a.omegadot = node_rate;
    // The node is counted from the turning Earth, hence the rotation taken off its drift. fmod
    // keeps the sign of its first argument, so the angle may come out negative.
    a.omega0 = std::fmod((node_rate - EARTH_ROTATION) * dt + m.lambda * PI, TWO_PI);
    a.omega = m.omega * PI;

    const double w = m.omega * PI + perigee_rate * dt;
    const double E = 2.0 * std::atan(std::sqrt((1.0 - e) / (1.0 + e)) * std::tan(w / 2.0));
    double x = (E - e * std::sin(E)) / n;
    // Past half a turn the arctangent lands on the negative branch. For w = 3π/2 and a small e, E
    // is near -π/2, and the added period makes x about three quarters of an orbit.
    if (w > PI) x += period;
    a.m0 = std::fmod((dt - x) * n, TWO_PI);
    return a;
}
