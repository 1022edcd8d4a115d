// Which closed epochs an output writes: the same rule for RINEX and RTCM.
#pragma once

#include <cmath>
#include <optional>

#include "decode/ashtech/raw_epoch_sink.h"

namespace observables {

// An epoch with a position, satellites and a known week, inside the window
// [from, to) of GPS seconds and, with an interval, on a multiple of it.
inline bool Epoch_Selected(const Raw_Epoch& e, std::optional<double> from, std::optional<double> to,
                           double interval_s) {
    if (!e.position || e.count <= 0 || e.week <= 0) return false;
    if (from && e.gps_seconds < *from) return false;
    if (to && e.gps_seconds >= *to) return false;
    if (interval_s > 0.0) {
        // The time of the week in milliseconds, a multiple of the interval.
        const long long ms = std::llround(e.position->tow * 1000.0);
        const long long step = std::llround(interval_s * 1000.0);
        if (step > 0 && ms % step != 0) return false;
    }
    return true;
}

}  // namespace observables
