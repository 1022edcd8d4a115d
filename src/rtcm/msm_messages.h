// Multiple-signal messages 4 and 7: GPS 1074/1077, GLONASS 1084/1087.
#pragma once

#include <cstdint>
#include <vector>

#include "rtcm/observation_cells.h"

namespace rtcm {

struct Msm_Settings {
    int level = 4;  // 4 or 7
    int station_id = 0;
};

// Light travel of one millisecond, m.
constexpr double RANGE_MS_M = observables::SPEED_OF_LIGHT * 1e-3;

// The epoch time fields: GPS milliseconds of the week; GLONASS day of week
// (3 bits) and milliseconds of the day (27 bits) of Moscow time, UTC + 3 h.
uint32_t Gps_Epoch_Time(double seconds_of_week);
uint32_t Glonass_Epoch_Time(double gps_seconds_of_week, int leap_seconds);

// Lock-time indicators of the standard's tables: 4 bits (MSM4) and the
// extended 10 bits (MSM7), from the lock time in seconds.
int Msm_Lock_Indicator(double lock_s);
int Msm_Lock_Indicator_Extended(double lock_s);

// Appends the frames of one system's satellites ('G' or 'R'); the cells
// of more than 64 satellite-signal pairs go into several messages.
// more_follow: other observation messages of this epoch come after these
// (the multiple-message bit). Returns the number of messages appended.
int Append_Msm(const Observation_Epoch& epoch, char system, const Msm_Settings& settings,
               int leap_seconds, bool more_follow, std::vector<uint8_t>& out);

}  // namespace rtcm
