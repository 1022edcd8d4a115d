#include "rtcm/bit_writer.h"

#include <cmath>

namespace rtcm {

Bit_Writer& Bit_Writer::Unsigned(int bits, uint64_t value) {
    // Up to a byte at a time: what is left of the last byte, then whole ones.
    while (bits > 0) {
        const int used = static_cast<int>(bits_ % 8);
        if (used == 0) bytes_.push_back(0);
        const int free = 8 - used;
        const int take = bits < free ? bits : free;
        const unsigned chunk = static_cast<unsigned>(value >> (bits - take)) & ((1u << take) - 1u);
        bytes_.back() |= static_cast<uint8_t>(chunk << (free - take));
        bits_ += static_cast<size_t>(take);
        bits -= take;
    }
    return *this;
}

Bit_Writer& Bit_Writer::Signed(int bits, int64_t value) {
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    return Unsigned(bits, static_cast<uint64_t>(value) & mask);
}

Bit_Writer& Bit_Writer::Sign_Magnitude(int bits, int64_t value) {
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    Unsigned(1, value < 0 ? 1 : 0);
    return Unsigned(bits - 1, magnitude);
}

std::optional<int64_t> Fit_Signed(int bits, double value, double scale) {
    const double units = std::nearbyint(value / scale);
    const double limit = static_cast<double>(int64_t{1} << (bits - 1));
    if (!(std::fabs(units) < limit)) return std::nullopt;  // also NaN
    return static_cast<int64_t>(units);
}

Bit_Writer& Bit_Writer::Signed_Scaled(int bits, double value, double scale) {
    const std::optional<int64_t> fit = Fit_Signed(bits, value, scale);
    return Signed(bits, fit ? *fit : -(int64_t{1} << (bits - 1)));
}

Bit_Writer& Bit_Writer::Signed_Scaled(int bits, std::optional<double> value, double scale) {
    if (!value) return Signed(bits, -(int64_t{1} << (bits - 1)));
    return Signed_Scaled(bits, *value, scale);
}

Bit_Writer& Bit_Writer::Unsigned_Scaled(int bits, double value, double scale, uint64_t invalid) {
    const double units = std::nearbyint(value / scale);
    if (!(units >= 0.0 && units < 2.0 * static_cast<double>(uint64_t{1} << (bits - 1))))
        return Unsigned(bits, invalid);
    return Unsigned(bits, static_cast<uint64_t>(units));
}

Bit_Writer& Bit_Writer::Sign_Magnitude_Scaled(int bits, double value, double scale) {
    double units = std::nearbyint(value / scale);
    const double top = static_cast<double>(int64_t{1} << (bits - 2)) * 2.0 - 1.0;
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
