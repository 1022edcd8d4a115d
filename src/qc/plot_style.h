// Colours and scales shared by the quality pictures.
#pragma once

#include <string>

namespace qc {

constexpr double SNR_LOW = 25.0, SNR_HIGH = 55.0;  // dB-Hz ends of the colour scale

// Signal strength on a blue-green-yellow ramp; grey without a value.
std::string Snr_Colour(double dbhz);
// A distinct colour for the i-th satellite.
std::string Satellite_Colour(int index);
constexpr const char* SLIP_COLOUR = "#d62728";
constexpr const char* GRID_COLOUR = "#d9d9d9";
constexpr const char* INK = "#333333";

}  // namespace qc
