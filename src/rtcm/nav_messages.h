// Broadcast ephemerides: GPS 1019 and GLONASS 1020.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/records.h"

namespace rtcm {

// The message body (no frame), so that callers can tell a new ephemeris
// from one already sent.
std::vector<uint8_t> Gps_Ephemeris_Body(const KeplerData& eph);
// leap_seconds: GPS - UTC, for the Moscow times of the message.
std::vector<uint8_t> Glonass_Ephemeris_Body(const GlonassEph& eph, int leap_seconds);

}  // namespace rtcm
