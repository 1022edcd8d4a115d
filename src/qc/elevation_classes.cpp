#include "qc/elevation_classes.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {
constexpr double PI = 3.14159265358979323846;
// Beyond the rounding of the float elevations and of the arithmetic.
constexpr double MARGIN_DEG = 1e-3;
// The receiver no further from the Earth's centre than this for the bound.
constexpr double MAX_RECEIVER_RADIUS_M = 1e7;

double Radius(const Ecef& p) {
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}
}  // namespace

Orbit_Look::Orbit_Look(const Broadcast_Orbits& orbits, int prn, const Ecef& receiver)
    : orbits_(orbits), prn_(prn), receiver_(receiver), at_(To_Geodetic(receiver)) {
    // The line of sight turns at most by the satellite's speed over its
    // distance, and the elevation, the angle from the horizon, no faster.
    const double radius = Radius(receiver);
    if (radius <= MAX_RECEIVER_RADIUS_M)
        rate_ = Broadcast_Orbits::MAX_SPEED_M_S / (Broadcast_Orbits::MIN_ORBIT_RADIUS_M - radius) *
                180.0 / PI;
}

std::optional<Look_Angles> Orbit_Look::At(double t) const {
    auto p = orbits_.Position(prn_, t);
    if (!p) return std::nullopt;
    return Look_From(receiver_, at_, *p);
}

namespace {

class Classifier {
  public:
    Classifier(const Orbit_Look& look, const std::function<double(std::size_t)>& time_of,
               const Elevation_Classing& classing, std::vector<uint8_t>& out)
        : look_(look), time_of_(time_of), classing_(classing), out_(out) {}

    struct End {
        std::size_t index;
        double time;
        std::optional<double> elevation;
    };

    End Evaluate(std::size_t i) {
        End end{i, time_of_(i), std::nullopt};
        if (auto a = look_.At(end.time)) end.elevation = a->elevation_deg;
        out_[i] = end.elevation ? classing_.class_of(*end.elevation) : classing_.none;
        return end;
    }

    // Every index strictly between two evaluated ones.
    void Between(const End& lo, const End& hi) {
        if (hi.index - lo.index < 2) return;
        if (Settled(lo, hi)) {
            std::fill(out_.begin() + static_cast<std::ptrdiff_t>(lo.index + 1),
                      out_.begin() + static_cast<std::ptrdiff_t>(hi.index), out_[lo.index]);
            return;
        }
        const End mid = Evaluate(lo.index + (hi.index - lo.index) / 2);
        Between(lo, mid);
        Between(mid, hi);
    }

  private:
    // No threshold within reach of the elevation anywhere between the two.
    bool Settled(const End& lo, const End& hi) const {
        const auto rate = look_.Max_Rate();
        if (!lo.elevation || !hi.elevation || !rate) return false;
        const double reach = *rate * (hi.time - lo.time);
        // A change beyond the bound (or no number at all): no bound holds.
        if (!(std::abs(*hi.elevation - *lo.elevation) <= reach)) return false;
        const double low = (*lo.elevation + *hi.elevation - reach) / 2 - MARGIN_DEG;
        const double high = (*lo.elevation + *hi.elevation + reach) / 2 + MARGIN_DEG;
        for (double threshold : classing_.thresholds)
            if (threshold >= low && threshold <= high) return false;
        // Last, as it costs most: the bound holds between the two.
        return look_.Steady_Between(lo.time, hi.time);
    }

    const Orbit_Look& look_;
    const std::function<double(std::size_t)>& time_of_;
    const Elevation_Classing& classing_;
    std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> Elevation_Classes(const Orbit_Look& look, std::size_t count,
                                       const std::function<double(std::size_t)>& time_of,
                                       const Elevation_Classing& classing) {
    std::vector<uint8_t> out(count, classing.none);
    if (count == 0) return out;
    Classifier classifier(look, time_of, classing, out);
    const Classifier::End first = classifier.Evaluate(0);
    if (count == 1) return out;
    classifier.Between(first, classifier.Evaluate(count - 1));
    return out;
}

}  // namespace qc
