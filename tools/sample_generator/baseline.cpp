/*
 * Turns metre offsets into degrees with the ellipsoid's radii of curvature at the base latitude, a
 * linear step meant for short baselines, and leaves Earth-fixed positions to scenario::Sky.
 */
#include "baseline.h"

#include <cmath>

namespace sample_streams {

Plan Offset_Plan(const Plan& base, double east_m, double north_m, double up_m) {
    constexpr double A = 6378137.0, F = 1.0 / 298.257223563, E2 = F * (2 - F);
    const double lat = base.lat * scenario::PI / 180.0;
    const double w = std::sqrt(1 - E2 * std::sin(lat) * std::sin(lat));
    const double meridian = A * (1 - E2) / (w * w * w), normal = A / w;
    Plan p = base;
    // At latitude 48.1486, 1000 m north adds about 0.00899 degrees. The longitude step divides by
    // cos(lat), so the base must not lie at a pole.
    p.lat += north_m / (meridian + base.height) * 180.0 / scenario::PI;
    p.lon += east_m / ((normal + base.height) * std::cos(lat)) * 180.0 / scenario::PI;
    p.height += up_m;
    return p;
}

scenario::Vec3 Receiver_Of(const Plan& plan) {
    return scenario::Sky(plan.lat, plan.lon, plan.height, plan.week, 0.0, false).Receiver();
}

}  // namespace sample_streams
