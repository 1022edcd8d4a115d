// A satellite's elevation at a long series of times, as far as a few
// thresholds (the mask, the bins of the figures) divide it, from its
// broadcast orbit: the orbit is evaluated where a threshold is near and
// not between. The elevation changes no faster than the satellite's speed
// over its distance allows, so two evaluations far enough from every
// threshold settle every time between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "qc/broadcast_orbit.h"
#include "qc/geodesy.h"

namespace qc {

// One satellite as the receiver sees it through the broadcast orbits.
class Orbit_Look {
  public:
    Orbit_Look(const Broadcast_Orbits& orbits, int prn, const Ecef& receiver);

    // Elevation and azimuth at t, from the ephemeris nearest in time; none
    // without one.
    std::optional<Look_Angles> At(double t) const;
    // The most the elevation can change per second (degrees) over a time
    // the orbit is steady; none for a receiver too far from the Earth.
    std::optional<double> Max_Rate() const { return rate_; }
    // One ephemeris of a navigation satellite's orbit gives every position
    // from t0 to t1.
    bool Steady_Between(double t0, double t1) const { return orbits_.Steady_Between(prn_, t0, t1); }

  private:
    const Broadcast_Orbits& orbits_;
    int prn_;
    Ecef receiver_;
    Geodetic at_;
    std::optional<double> rate_;
};

// What a class is made of: the elevations where it changes, and the class
// of one elevation (constant between two neighbouring thresholds).
struct Elevation_Classing {
    std::vector<double> thresholds;
    std::function<uint8_t(double elevation_deg)> class_of;
    uint8_t none = 0;  // the class of a time without an ephemeris
};

// The class at each of count times (time_of(i), not decreasing in i), the
// same as class_of(look.At(time_of(i))->elevation_deg) at every i.
std::vector<uint8_t> Elevation_Classes(const Orbit_Look& look, std::size_t count,
                                       const std::function<double(std::size_t)>& time_of,
                                       const Elevation_Classing& classing);

}  // namespace qc
