// Fields of an RTCM 3 message body, written most significant bit first.
//
// Values are given in physical units with the field's scale; a value that
// does not fit its field is written as the field's "invalid" pattern (the
// most negative value of a signed field, or the caller's pattern), never
// wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rtcm {

class Bit_Writer {
  public:
    // An unsigned field of `bits` bits (1 to 64); higher bits are dropped,
    // so callers check the range first (or use the scaled forms).
    Bit_Writer& Unsigned(int bits, uint64_t value);
    // A two's-complement field.
    Bit_Writer& Signed(int bits, int64_t value);
    // A sign-magnitude field (GLONASS messages): the top bit is the sign.
    Bit_Writer& Sign_Magnitude(int bits, int64_t value);

    // value / scale rounded, as a signed field; outside the field (or not a
    // number) the most negative value, which the standard calls invalid.
    Bit_Writer& Signed_Scaled(int bits, double value, double scale);
    // The same for an absent value.
    Bit_Writer& Signed_Scaled(int bits, std::optional<double> value, double scale);
    // value / scale rounded, as an unsigned field; outside it, `invalid`.
    Bit_Writer& Unsigned_Scaled(int bits, double value, double scale, uint64_t invalid);
    // value / scale rounded as a sign-magnitude field; outside it the
    // largest magnitude of the value's sign (sign-magnitude fields of the
    // navigation messages have no invalid pattern).
    Bit_Writer& Sign_Magnitude_Scaled(int bits, double value, double scale);
    // Eight-bit characters.
    Bit_Writer& Text(const char* text, size_t length);

    size_t Bits() const { return bits_; }
    // The body, padded with zero bits to whole bytes.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    void Clear() {
        bytes_.clear();
        bits_ = 0;
    }

  private:
    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

// value / scale rounded when it fits a signed field of `bits` bits (the
// most negative value excluded: it is the invalid pattern).
std::optional<int64_t> Fit_Signed(int bits, double value, double scale);

}  // namespace rtcm
