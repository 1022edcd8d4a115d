// The legacy RTK observation messages of old rovers: GPS 1004 and GLONASS
// 1012 (extended L1 and L2).
#pragma once

#include <cstdint>
#include <vector>

#include "rtcm/observation_cells.h"

namespace rtcm {

// The lock-time indicator of these messages (7 bits), from seconds.
int Legacy_Lock_Indicator(double lock_s);

// Appends the messages of one system ('G' or 'R'); more than 31 satellites
// go into several. Returns the number of messages.
int Append_Legacy(const Observation_Epoch& epoch, char system, int station_id, int leap_seconds,
                  bool more_follow, std::vector<uint8_t>& out);

}  // namespace rtcm
