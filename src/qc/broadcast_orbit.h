// Satellite positions from the broadcast ephemerides of a session: the
// standard evaluation of the Keplerian elements with their harmonic
// corrections, choosing for each time the ephemeris nearest to it.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/kernel/records.h"
#include "qc/geodesy.h"

namespace qc {

// ECEF position (m) of the satellite an ephemeris describes, at GPS time t
// (seconds since the GPS origin).
Ecef Kepler_Position(const KeplerData& k, double t);

class Broadcast_Orbits {
  public:
    void Add(const KeplerData& k);
    bool Has(int prn) const { return by_prn_.count(prn) != 0; }
    bool Empty() const { return by_prn_.empty(); }
    std::vector<int> Satellites() const;
    // Position at t from the ephemeris nearest in time; none without one.
    std::optional<Ecef> Position(int prn, double t) const;
    // True when one ephemeris gives every position from t0 to t1 (t0 <= t1),
    // the week turning nowhere between, and its orbit is a navigation
    // satellite's: then the satellite stays above MIN_ORBIT_RADIUS_M from the
    // Earth's centre and moves at most MAX_SPEED_M_S in the Earth-fixed frame.
    bool Steady_Between(int prn, double t0, double t1) const;

    static constexpr double MIN_ORBIT_RADIUS_M = 2.1e7;
    static constexpr double MAX_SPEED_M_S = 8000.0;

  private:
    const KeplerData* Nearest(int prn, double t) const;

    std::map<int, std::vector<KeplerData>> by_prn_;
};

}  // namespace qc
