// Colours and scales shared by the quality pictures.
#pragma once

#include <string>

#include "qc/session_report.h"
#include "qc/svg.h"

namespace qc {

// The dB-Hz ends of the strength colours: the session's own S1 values,
// whole dB-Hz apart by at least SNR_MIN_SPAN.
struct Snr_Scale {
    double low = 25.0, high = 55.0;
};
constexpr double SNR_MIN_SPAN = 2.0;
Snr_Scale Snr_Scale_Of(const Session_Report& report);

// Signal strength on a blue-green-yellow ramp over the scale; grey without a value.
std::string Snr_Colour(double dbhz, const Snr_Scale& scale);
// A colour of its own for the i-th satellite (the first twelve from a
// palette, then hues a golden angle apart).
std::string Satellite_Colour(int index);
// A satellite's point in the pictures: a circle for GPS, a square for
// GLONASS, a diamond for the others.
void Satellite_Marker(Svg& svg, char system, double x, double y, double size,
                      const std::string& colour);
constexpr const char* SLIP_COLOUR = "#d62728";
constexpr const char* GRID_COLOUR = "#d9d9d9";
constexpr const char* INK = "#333333";

}  // namespace qc
