// Reading an E file: 129-byte ephemeris records, GPS (the SNV fields in
// little-endian order after the satellite number) and GLONASS (slot + 32,
// the receiver time in GLONASS time and the SNG fields). Their first bytes
// overlap (GPS 1 to 37, GLONASS slot + 32), so a record is taken as GLONASS
// only from a GLONASS receiver, with the GLONASS tail (1, 0, 0, 0) and a
// carrier frequency that matches its channel; GPS records must have
// plausible orbit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoder/nav_messages.h"

namespace rawfiles {

constexpr size_t E_RECORD_SIZE = 129;

struct E_Record {
    enum class Kind { Gps, Glonass } kind = Kind::Gps;
    unsigned char bytes[E_RECORD_SIZE] = {};
    size_t offset = 0;
};

// The GLONASS record's receiver time, shifted to GLONASS time (+3 h, - leap).
struct Glonass_E_Time {
    unsigned week = 0;
    int32_t second = 0;
};

// Record fields as the receiver's messages carry them.
nav_messages::Snv Gps_Message_Of(const E_Record& r);
nav_messages::Sng Glonass_Message_Of(const E_Record& r);
Glonass_E_Time Glonass_Time_Of(const E_Record& r);

// glonass_receiver: false when the receiver tracks no GLONASS satellites.
std::vector<E_Record> Read_E_File(const std::string& name, const unsigned char* data, size_t size,
                                  bool glonass_receiver);

}  // namespace rawfiles
