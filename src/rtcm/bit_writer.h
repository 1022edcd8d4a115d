// Fields of an RTCM 3 message body, written most significant bit first.
//
// Values are given in physical units with the field's scale; a value that
// does not fit its field is written as the field's "invalid" pattern (the
// most negative value of a signed field, or the caller's pattern), never
// wrapped.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace rtcm {

class Bit_Writer {
  public:
    // An unsigned field of `bits` bits (1 to 64); higher bits are dropped,
    // so callers check the range first (or use the scaled forms).
    Bit_Writer& Unsigned(int bits, uint64_t value) {
        if (bits > 32) {
            Put(bits - 32, value >> 32);
            bits = 32;
        }
        Put(bits, value);
        return *this;
    }
    // A two's-complement field.
    Bit_Writer& Signed(int bits, int64_t value) {
        return Unsigned(bits, static_cast<uint64_t>(value));
    }
    // Fields of one width (1 to 32 bits) one after the other, from an array
    // of unsigned or two's-complement values: the columns of the observation
    // messages. The same bits as a call of Unsigned per value, with the
    // writer's state kept in registers for the run (a byte written to the
    // buffer could be any member else, so each field would load them anew).
    template <int BITS, class T>
    Bit_Writer& Run(const T* values, size_t count);
    // A sign-magnitude field (GLONASS messages): the top bit is the sign.
    Bit_Writer& Sign_Magnitude(int bits, int64_t value);

    // value / scale rounded, as a signed field; outside the field (or not a
    // number) the most negative value, which the standard calls invalid.
    inline Bit_Writer& Signed_Scaled(int bits, double value, double scale);
    // The same for an absent value.
    Bit_Writer& Signed_Scaled(int bits, std::optional<double> value, double scale) {
        if (!value) return Signed(bits, -(int64_t{1} << (bits - 1)));
        return Signed_Scaled(bits, *value, scale);
    }
    // value / scale rounded, as an unsigned field; outside it, `invalid`.
    inline Bit_Writer& Unsigned_Scaled(int bits, double value, double scale, uint64_t invalid);
    // value / scale rounded as a sign-magnitude field; outside it the
    // largest magnitude of the value's sign (sign-magnitude fields of the
    // navigation messages have no invalid pattern).
    Bit_Writer& Sign_Magnitude_Scaled(int bits, double value, double scale);
    // Eight-bit characters.
    Bit_Writer& Text(const char* text, size_t length);

    size_t Bits() const { return size_ * 8 + static_cast<size_t>(pending_); }
    // Ends the body: the last bits padded with zeros to a whole byte.
    void Pad() {
        while (pending_ > 0) {
            const int take = pending_ < 8 ? pending_ : 8;
            pending_ -= take;
            Out(static_cast<uint8_t>((held_ >> pending_) << (8 - take)));
        }
    }
    // The padded body: Data() and Size() without a copy, Bytes() as a copy.
    // A body longer than a frame takes is counted but not kept beyond it.
    const uint8_t* Data() const { return buffer_.data(); }
    size_t Size() const { return size_; }
    const std::vector<uint8_t>& Bytes() {
        Pad();
        bytes_.assign(buffer_.data(), buffer_.data() + Kept());
        bytes_.resize(size_);
        return bytes_;
    }
    void Clear() {
        size_ = 0;
        held_ = 0;
        pending_ = 0;
    }

  private:
    static constexpr size_t CAPACITY = 1024;

    size_t Kept() const { return size_ < CAPACITY ? size_ : CAPACITY; }
    void Out(uint8_t byte) {
        if (size_ < CAPACITY) buffer_[size_] = byte;
        ++size_;
    }
    // Up to 32 bits behind the fewer than 32 not yet written out; whole
    // 32-bit words go out at once.
    void Put(int bits, uint64_t value) {
        const uint64_t mask = (uint64_t{1} << bits) - 1;
        held_ = (held_ << bits) | (value & mask);
        pending_ += bits;
        if (pending_ < 32) return;
        pending_ -= 32;
        Store_Word(size_, static_cast<uint32_t>(held_ >> pending_));
        size_ += 4;
    }
    // A 32-bit word at byte `at`, most significant byte first, in one store;
    // what lies beyond the buffer is counted by the caller but not kept.
    // Until the body is padded, words lie at multiples of four bytes, as the
    // capacity ends, so a word is kept whole or not at all (and a body over
    // the capacity is longer than any frame takes).
    void Store_Word(size_t at, uint32_t word) {
        static_assert(CAPACITY % 4 == 0);
        if (at + 4 > CAPACITY) return;
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
        std::memcpy(buffer_.data() + at, &word, 4);
    }

    std::array<uint8_t, CAPACITY> buffer_;
    size_t size_ = 0;    // bytes written out
    uint64_t held_ = 0;  // its last pending_ bits not yet written out
    int pending_ = 0;
    std::vector<uint8_t> bytes_;  // what Bytes() gave
};

template <int BITS, class T>
Bit_Writer& Bit_Writer::Run(const T* values, size_t count) {
    static_assert(BITS >= 1 && BITS <= 32);
    constexpr int bits = BITS;
    constexpr uint64_t mask = (uint64_t{1} << bits) - 1;
    uint64_t held = held_;
    int pending = pending_;
    size_t size = size_;
    for (size_t i = 0; i < count; ++i) {
        held = (held << bits) | (static_cast<uint64_t>(values[i]) & mask);
        pending += bits;
        if (pending < 32) continue;
        pending -= 32;
        Store_Word(size, static_cast<uint32_t>(held >> pending));
        size += 4;
    }
    held_ = held;
    pending_ = pending;
    size_ = size;
    return *this;
}

// x rounded to a whole number, halves to even, for |x| below 2^51.
inline double Round_Half_Even_Below_2_51(double x) {
    constexpr double SHIFT = 6755399441055744.0;  // 1.5 x 2^52: spacing 1 around it
    return (x + SHIFT) - SHIFT;
}
// x rounded to a whole number, halves to even: std::nearbyint in the
// default rounding mode, without a call (the sign of a zero aside).
inline double Round_Half_Even(double x) {
    if (!(std::fabs(x) < 2251799813685248.0)) return std::nearbyint(x);  // 2^51; NaN
    return Round_Half_Even_Below_2_51(x);
}

// value / scale rounded when it fits a signed field of `bits` bits (the
// most negative value excluded: it is the invalid pattern).
// The same for a value already in the field's units (a value times the
// inverse of a scale that is a power of two is the value divided by it).
inline std::optional<int64_t> Fit_Units(int bits, double unrounded) {
    const double units = Round_Half_Even(unrounded);
    const double limit = static_cast<double>(int64_t{1} << (bits - 1));
    if (!(std::fabs(units) < limit)) return std::nullopt;  // also NaN
    return static_cast<int64_t>(units);
}
inline std::optional<int64_t> Fit_Signed(int bits, double value, double scale) {
    return Fit_Units(bits, value / scale);
}

// value / scale rounded into an unsigned field, or `invalid` outside it.
inline uint64_t Unsigned_Units(int bits, double unrounded, uint64_t invalid) {
    const double units = Round_Half_Even(unrounded);
    if (!(units >= 0.0 && units < 2.0 * static_cast<double>(uint64_t{1} << (bits - 1))))
        return invalid;
    return static_cast<uint64_t>(units);
}
// The same as Fit_Units and Unsigned_Units for a field width known when
// compiling (2 to 32 bits), with the invalid pattern in place of an absent
// value: a value rounds into the field exactly when it lies below the limit
// less a half (half below it rounds to the even limit), so one comparison
// decides.
template <int BITS>
int64_t Signed_Units_Or_Invalid(double unrounded) {
    static_assert(BITS >= 2 && BITS <= 32);
    constexpr int64_t LIMIT = int64_t{1} << (BITS - 1);
    if (!(std::fabs(unrounded) < static_cast<double>(LIMIT) - 0.5)) return -LIMIT;  // also NaN
    return static_cast<int64_t>(Round_Half_Even_Below_2_51(unrounded));
}
template <int BITS>
uint64_t Unsigned_Units_Or(double unrounded, uint64_t invalid) {
    static_assert(BITS >= 2 && BITS <= 32);
    constexpr double LIMIT = static_cast<double>(uint64_t{1} << BITS);
    if (!(unrounded >= -0.5 && unrounded < LIMIT - 0.5)) return invalid;  // also NaN
    return static_cast<uint64_t>(Round_Half_Even_Below_2_51(unrounded));
}

inline uint64_t Unsigned_Field(int bits, double value, double scale, uint64_t invalid) {
    return Unsigned_Units(bits, value / scale, invalid);
}

inline Bit_Writer& Bit_Writer::Unsigned_Scaled(int bits, double value, double scale,
                                               uint64_t invalid) {
    return Unsigned(bits, Unsigned_Field(bits, value, scale, invalid));
}

inline Bit_Writer& Bit_Writer::Signed_Scaled(int bits, double value, double scale) {
    const std::optional<int64_t> fit = Fit_Signed(bits, value, scale);
    return Signed(bits, fit ? *fit : -(int64_t{1} << (bits - 1)));
}

}  // namespace rtcm
