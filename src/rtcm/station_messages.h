// Station messages: the antenna reference point (1005, or 1006 with the
// antenna height), the receiver and antenna descriptors (1033) and the
// GLONASS code-phase biases (1230).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rtcm {

struct Station {
    int id = 0;
    std::array<double, 3> arp{};  // Earth-centred, Earth-fixed, m
    bool has_height = false;      // 1006 instead of 1005
    double antenna_height_m = 0.0;
    bool gps = true, glonass = false;
    std::string antenna, antenna_serial;  // descriptors
    std::string receiver, firmware, receiver_serial;
    // GLONASS code-phase biases, m: L1 C/A, L1 P, L2 C/A, L2 P.
    std::array<double, 4> glonass_biases{};
};

void Append_Reference_Point(const Station& station, std::vector<uint8_t>& out);
void Append_Descriptors(const Station& station, std::vector<uint8_t>& out);
void Append_Glonass_Biases(const Station& station, std::vector<uint8_t>& out);

}  // namespace rtcm
