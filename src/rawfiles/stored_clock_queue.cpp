#include "rawfiles/stored_clock_queue.h"

#include <cmath>

namespace rawfiles {

namespace {

// NaN and the infinities pass through a float as they are.
bool Float_Holds(double value) {
    return !std::isfinite(value) || static_cast<double>(static_cast<float>(value)) == value;
}

}  // namespace

void Stored_Clock_Queue::Add(int32_t time_ms, double offset, double drift) {
    if (Float_Holds(offset) && Float_Holds(drift)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= LIMIT) entries_.pop_front();
    entries_.push_back({time_ms, offset, drift});
}

bool Stored_Clock_Queue::Stored_Clock(int32_t time_ms, float offset, float drift,
                                      double& stored_offset, double& stored_drift) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry of this epoch is the first of its time whose values the
    // message carries; the entries before it belong to epochs the decoder
    // did not take, and go.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->time_ms != time_ms || static_cast<float>(it->offset) != offset ||
            static_cast<float>(it->drift) != drift)
            continue;
        stored_offset = it->offset;
        stored_drift = it->drift;
        entries_.erase(entries_.begin(), it + 1);
        return true;
    }
    return false;
}

size_t Stored_Clock_Queue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

}  // namespace rawfiles
