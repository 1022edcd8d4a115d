#include "qc/broadcast_orbit.h"

#include <cmath>

namespace qc {

namespace {
constexpr double GM = 3.986005e14;
constexpr double OMEGA_E = 7.2921151467e-5;
constexpr double WEEK = 604800.0;

// Seconds from the ephemeris's reference time to t.
double Since_Reference(const KeplerData& k, double t) {
    double tk = t - (k.week * WEEK + k.toe);
    // A week number that does not match the session: take the nearest week.
    if (std::abs(tk) > WEEK / 2) tk = std::remainder(tk, WEEK);
    return tk;
}

// Elements of a navigation satellite's orbit (medium Earth orbit, nearly
// circular, small harmonic terms), with room to spare. Within them the
// radius stays between a(1 - e) - |crs| - |crc| > 2.15e7 m and 3.2e7 m, and
// the speed in the Earth-fixed frame below the orbital speed at perigee,
// sqrt(GM (1 + e) / (a (1 - e))) < 4510 m/s (times 1.004 for cus and cuc),
// plus the radial speed (below e times that, with crs and crc), the
// inclination's change (r di/dt < 30 m/s) and the node's turn against the
// Earth (r |omegadot - OMEGA_E| < 2340 m/s): below 7400 m/s.
bool Navigation_Orbit(const KeplerData& k) {
    const auto within = [](double value, double limit) { return std::abs(value) <= limit; };
    return k.a >= 2.4e7 && k.a <= 2.9e7 && k.e >= 0.0 && k.e <= 0.1 && within(k.crs, 1000.0) &&
           within(k.crc, 1000.0) && within(k.cus, 1e-3) && within(k.cuc, 1e-3) &&
           within(k.cis, 1e-3) && within(k.cic, 1e-3) && within(k.idot, 1e-8) &&
           within(k.omegadot, 1e-7) && within(k.deltan, 1e-7);
}
}  // namespace

Ecef Kepler_Position(const KeplerData& k, double t) {
    const double tk = Since_Reference(k, t);
    const double a = k.a;
    // An unusable semi-major axis gives the zero position instead of a division by zero.
    if (a <= 0.0) return {};
    const double n = std::sqrt(GM / (a * a * a)) + k.deltan;
    const double m = k.m0 + n * tk;
    double e_anomaly = m;
    // Solves Kepler's equation E = M + e sin E by repeated substitution, which settles quickly for
    // small eccentricities; twelve rounds are the limit.
    for (int i = 0; i < 12; ++i) {
        double next = m + k.e * std::sin(e_anomaly);
        if (std::abs(next - e_anomaly) < 1e-13) {
            e_anomaly = next;
            break;
        }
        e_anomaly = next;
    }
    // atan2 keeps the true anomaly in the right quadrant over the whole orbit.
    const double nu =
        std::atan2(std::sqrt(1.0 - k.e * k.e) * std::sin(e_anomaly), std::cos(e_anomaly) - k.e);
    const double phi = nu + k.omega;
    const double s2 = std::sin(2 * phi), c2 = std::cos(2 * phi);
    const double u = phi + k.cus * s2 + k.cuc * c2;
    const double r = a * (1.0 - k.e * std::cos(e_anomaly)) + k.crs * s2 + k.crc * c2;
    const double i = k.i0 + k.idot * tk + k.cis * s2 + k.cic * c2;
    const double xp = r * std::cos(u), yp = r * std::sin(u);
    // Subtracting the Earth's rotation puts the node in the rotating frame, so the result is
    // Earth-fixed.
    const double node = k.omega0 + (k.omegadot - OMEGA_E) * tk - OMEGA_E * k.toe;
    const double cn = std::cos(node), sn = std::sin(node), ci = std::cos(i), si = std::sin(i);
    return {xp * cn - yp * ci * sn, xp * sn + yp * ci * cn, yp * si};
}

void Broadcast_Orbits::Add(const KeplerData& k) {
    if (k.prn <= 0 || k.a <= 0.0) return;
    auto& list = by_prn_[k.prn];
    for (auto& known : list)
        if (known.week == k.week && known.toe == k.toe) {
            // An ephemeris repeated with the same week and toe replaces the earlier one, so the
            // list holds one entry per reference time.
            known = k;
            return;
        }
    list.push_back(k);
}

std::vector<int> Broadcast_Orbits::Satellites() const {
    std::vector<int> prns;
    for (const auto& [prn, list] : by_prn_) prns.push_back(prn);
    return prns;
}

const KeplerData* Broadcast_Orbits::Nearest(int prn, double t) const {
    auto it = by_prn_.find(prn);
    if (it == by_prn_.end() || it->second.empty()) return nullptr;
    const KeplerData* best = &it->second.front();
    for (const auto& k : it->second)
        if (std::abs(Since_Reference(k, t)) < std::abs(Since_Reference(*best, t))) best = &k;
    return best;
}

std::optional<Ecef> Broadcast_Orbits::Position(int prn, double t) const {
    const KeplerData* k = Nearest(prn, t);
    if (!k) return std::nullopt;
    return Kepler_Position(*k, t);
}

bool Broadcast_Orbits::Steady_Between(int prn, double t0, double t1) const {
    if (!(t1 >= t0 && t1 - t0 < WEEK / 4)) return false;
    const KeplerData* k = Nearest(prn, t0);
    if (!k || k != Nearest(prn, t1) || !Navigation_Orbit(*k)) return false;
    // The time from the reference runs on with the time: the week did not
    // turn between. The times an ephemeris is nearest to form one stretch
    // of the week (the bisectors towards the neighbouring reference times
    // bound it; with two or more ephemerides it is at most half a week), so
    // over less than a quarter of a week the ephemeris nearest to both ends
    // is nearest to every time between.
    return std::abs(Since_Reference(*k, t1) - Since_Reference(*k, t0) - (t1 - t0)) <= 1.0;
}

}  // namespace qc
