/*
 * Scaled values are rounded and clamped to whole units, then split into sign and magnitude; these
 * and text bytes all go out through Unsigned.
 */
#include "rtcm/bit_writer.h"

namespace rtcm {

Bit_Writer& Bit_Writer::Sign_Magnitude(int bits, int64_t value) {
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    Unsigned(1, value < 0 ? 1 : 0);
    return Unsigned(bits - 1, magnitude);
}

Bit_Writer& Bit_Writer::Sign_Magnitude_Scaled(int bits, double value, double scale) {
    double units = std::nearbyint(value / scale);
    // For 5 bits, 8 * 2 - 1 = 15, the most four magnitude bits hold.
    const double top = static_cast<double>(int64_t{1} << (bits - 2)) * 2.0 - 1.0;
    // NaN would pass both comparisons below unchanged.
    if (std::isnan(units)) units = 0.0;
    if (units > top) units = top;
    if (units < -top) units = -top;
    return Sign_Magnitude(bits, static_cast<int64_t>(units));
}

Bit_Writer& Bit_Writer::Text(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) Unsigned(8, static_cast<uint8_t>(text[i]));
    return *this;
}

}  // namespace rtcm
