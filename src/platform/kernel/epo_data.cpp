#include "platform/kernel/epo_data.h"

#include <algorithm>

void EPO_DATA::Reset(int satellites) {
    capacity_ = std::max(0, satellites);
    time_ = Gps_Time();
    // Values count only where their presence bit is set: no need to clear them.
    obs_.resize(static_cast<size_t>(capacity_) * MAX_OBS_TYPES);
    obs_present_.assign(static_cast<size_t>(capacity_), 0);
    any_present_ = 0;
    std::fill(std::begin(epo_), std::end(epo_), -1.0);
    epo_present_ = 0;
}
