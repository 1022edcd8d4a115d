/*
 * Tells a wrap of the 8-bit count from a new lock by unwrapping it and comparing each fall with
 * the last known rate.
 */
#include "qc/lock_count.h"

#include <algorithm>
#include <cmath>

namespace qc {

bool Lock_Count::Restarted(unsigned stored, double time) {
    stored &= 0xFFu;
    if (!known_) {
        known_ = true;
        stored_ = stored;
        full_ = stored;
        time_ = time;
        return false;
    }
    const double dt = time - time_;
    long rise = static_cast<long>(stored) - static_cast<long>(stored_);
    bool restarted = false;
    if (rise < 0) {
        // Stored 240 then 64 after 20 s at 4 per second: -176 + 256 = 80, just what the rate
        // gives, so full_ goes from 240 to 320.
        rise += 256;  // the least rise a wrap gives
        const bool as_before =
            rate_ && dt > 0.0 &&
            std::fabs(static_cast<double>(rise) - *rate_ * dt) <= std::max(2.0, 0.05 * *rate_ * dt);
        restarted = rate_ && !as_before && full_ + rise != MAX_COUNT;
    }
    if (restarted) {
        full_ = stored;
        rate_.reset();
    } else {
        full_ += rise;
        if (dt > 0.0) rate_ = static_cast<double>(rise) / dt;
    }
    stored_ = stored;
    time_ = time;
    return restarted;
}

}  // namespace qc
