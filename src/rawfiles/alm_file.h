// Reading a daily almanac file: 32 GPS slots of 70 bytes, then (GLONASS
// receivers) 24 GLONASS slots of 40 bytes, most significant byte first. A
// slot of zeros holds no almanac.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "encoder/nav_messages.h"

namespace rawfiles {

constexpr size_t ALM_GPS_SLOT = 70;
constexpr size_t ALM_GLONASS_SLOT = 40;
constexpr size_t ALM_GPS_SIZE = 32 * ALM_GPS_SLOT;
constexpr size_t ALM_GLONASS_SIZE = ALM_GPS_SIZE + 24 * ALM_GLONASS_SLOT;

struct Almanac_File {
    std::vector<nav_messages::Sal> gps;      // in slot order
    std::vector<nav_messages::Sag> glonass;  // in slot order
};

Almanac_File Read_Almanac_File(const std::string& name, const unsigned char* data, size_t size);

}  // namespace rawfiles
