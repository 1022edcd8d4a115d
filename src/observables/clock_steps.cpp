#include "observables/clock_steps.h"

#include <algorithm>
#include <cmath>

namespace observables {

namespace {

constexpr double MS = 1e-3;
constexpr double C_MS = 299792458.0 * MS;  // metres in one millisecond of range
// The offset's own scatter, and how far the drift may wander per second of
// interval when it is known (from the record or learnt) and when it is not.
constexpr double OFFSET_TOLERANCE_S = 5e-5;
constexpr double LEARNT_DRIFT_SPREAD = 2e-7;   // s/s
constexpr double RECORD_DRIFT_SPREAD = 1e-6;   // s/s: a record's drift may be stale
constexpr double UNKNOWN_DRIFT_SPREAD = 3e-6;  // s/s: real clocks drift by about 1e-6
// Beyond this tolerance the offset cannot tell one millisecond from another.
constexpr double USABLE_TOLERANCE_S = 0.3 * MS;
// Code minus phase lands this close to whole milliseconds at a step.
constexpr double OBSERVED_TOLERANCE_MS = 0.05;
// The learnt drift follows new intervals with this time constant.
constexpr double RATE_MEMORY_S = 60.0;

}  // namespace

void Clock_Step_Detector::Restart() {
    *this = Clock_Step_Detector{};
}

namespace {

// The value at position `middle` of the values in order, as std::nth_element
// puts it there: for a few values, the one with as many below it (counted
// without branches, which a selection's comparisons of measurements take at
// random); NaN or many values go to nth_element.
double Middle_Value(std::vector<double>& values, std::size_t middle) {
    constexpr std::size_t FEW = 32;
    const std::size_t n = values.size();
    bool numbers = n <= FEW;
    for (std::size_t i = 0; i < n && numbers; ++i) numbers = !std::isnan(values[i]);
    if (numbers) {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t below = 0, not_above = 0;
            for (std::size_t j = 0; j < n; ++j) {
                below += values[j] < values[i];
                not_above += values[j] <= values[i];
            }
            if (below <= middle && middle < not_above) return values[i];
        }
    }
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(middle);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

const Range_Sample* Clock_Step_Detector::Previous_Sample(int key) const {
    if (key >= 0 && key < SMALL_KEYS)
        return (previous_small_keys_ >> key & 1) ? &previous_ranges_[previous_index_[key]]
                                                 : nullptr;
    for (const Range_Sample& before : previous_ranges_)
        if (before.key == key) return &before;
    return nullptr;
}

void Clock_Step_Detector::Keep_Previous(const std::vector<Range_Sample>& ranges) {
    previous_ranges_.assign(ranges.begin(), ranges.end());
    previous_small_keys_ = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const int key = ranges[i].key;
        if (key < 0 || key >= SMALL_KEYS || (previous_small_keys_ >> key & 1)) continue;
        previous_small_keys_ |= uint64_t{1} << key;
        previous_index_[key] = static_cast<uint32_t>(i);
    }
}

std::optional<int> Clock_Step_Detector::Observed_Step(const Clock_Reading& reading) {
    changes_.clear();
    if (!has_previous_) return std::nullopt;
    for (const Range_Sample& now : reading.ranges)
        if (const Range_Sample* before = Previous_Sample(now.key))
            changes_.push_back(((now.code_m - now.phase_m) - (before->code_m - before->phase_m)) /
                               C_MS);
    if (changes_.empty()) return std::nullopt;
    const double median = Middle_Value(changes_, changes_.size() / 2);
    if (!(std::fabs(median) < 1e6)) return std::nullopt;
    const double whole = std::nearbyint(median);
    std::size_t agreeing = 0;
    for (double c : changes_)
        if (std::fabs(c - whole) < OBSERVED_TOLERANCE_MS) ++agreeing;
    if (2 * agreeing <= changes_.size()) return std::nullopt;
    return static_cast<int>(whole);
}

void Clock_Step_Detector::Learn_Rate(double drifted_s, double dt) {
    if (!(dt > 0.0)) return;
    const double seen = drifted_s / dt;
    const double weight = rate_ ? dt / (dt + RATE_MEMORY_S) : 1.0;
    rate_ = rate_ ? *rate_ + weight * (seen - *rate_) : seen;
}

Clock_Finding Clock_Step_Detector::Next(const Clock_Reading& reading) {
    Clock_Finding found;
    const std::optional<int> observed = Observed_Step(reading);
    const bool clock_usable = reading.offset_s && last_offset_s_;
    bool clock_decided = false;
    if (clock_usable) {
        const double dt = reading.time - last_offset_time_;
        const double spread = rate_           ? LEARNT_DRIFT_SPREAD
                              : reading.drift ? RECORD_DRIFT_SPREAD
                                              : UNKNOWN_DRIFT_SPREAD;
        const double tolerance = OFFSET_TOLERANCE_S + spread * std::fabs(dt);
        const double change = *reading.offset_s - *last_offset_s_;
        if (tolerance >= USABLE_TOLERANCE_S && observed) {
            // The offset cannot tell the milliseconds, the observations can:
            // the drift is learnt from them.
            Learn_Rate(change - (steps_since_offset_ + *observed) * MS, dt);
        } else if (tolerance < USABLE_TOLERANCE_S) {
            // The change less the drift (the record's or the learnt one,
            // whichever explains it better) and the steps found at epochs
            // without an offset since the last one.
            double rates[2];
            int candidates = 0;
            if (reading.drift) rates[candidates++] = *reading.drift;
            if (rate_) rates[candidates++] = *rate_;
            if (!candidates) rates[candidates++] = 0.0;
            double unexplained = 0.0, residual = 0.0;
            int step = 0;
            for (int i = 0; i < candidates; ++i) {
                const double u = change - rates[i] * dt - steps_since_offset_ * MS;
                const double whole = std::nearbyint(u / MS);
                const int s = observed ? *observed : std::fabs(whole) < 1e6 ? int(whole) : 0;
                if (i == 0 || std::fabs(u - s * MS) < std::fabs(residual))
                    unexplained = u, step = s, residual = u - s * MS;
            }
            clock_decided = true;
            if (std::fabs(residual) < tolerance) {
                found.step_ms = step;
                Learn_Rate(change - (steps_since_offset_ + step) * MS, dt);
            } else {
                found.step_ms = observed ? *observed : 0;
                found.jump_s = unexplained - found.step_ms * MS;
            }
        }
    }
    if (!clock_decided && observed) found.step_ms = *observed;

    steps_ms_ += found.step_ms;
    stepped_ = stepped_ || found.step_ms != 0;
    if (reading.offset_s) {
        last_offset_s_ = reading.offset_s;
        last_offset_time_ = reading.time;
        steps_since_offset_ = 0;
    } else {
        steps_since_offset_ += found.step_ms;
    }
    Keep_Previous(reading.ranges);
    has_previous_ = true;
    return found;
}

}  // namespace observables
