#include "shortest_number.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "types/eight_digits.h"

namespace shortest_number {

namespace {

// fmt's "{}" switches to exponent form below 1e-4 and from 1e16 on.
constexpr int FIXED_LOWEST = -4;
constexpr int FIXED_END = 16;

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t POWERS_OF_TEN[] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};

// n / 10^k for n below 2^SIGNIFICAND_BITS (every shortest significand is
// below 10^17) and k from 1 to 19, as a multiplication by a rounded-up
// reciprocal: m = ceil(2^(SIGNIFICAND_BITS + l) / 10^k) with 2^l >= 10^k
// gives the exact quotient for every such n (Granlund and Montgomery). l is
// at least 7, so the quotient is the high word of the product shifted
// right, never a shift across the two words.
constexpr int SIGNIFICAND_BITS = 57;
static_assert(POWERS_OF_TEN[17] <= 1ULL << SIGNIFICAND_BITS);

struct Reciprocal {
    uint64_t multiplier;
    int shift;  // of the product's high word
};

// ceil(2^(SIGNIFICAND_BITS + l) / divisor) by long division a bit at a time
// (builds without a 128-bit integer, as the 32-bit Windows one, make the
// table too). The remainder stays below the divisor; a divisor past 2^63
// can make its double overflow 64 bits, and the wrapped difference is then
// still the exact one.
constexpr Reciprocal Reciprocal_Of(uint64_t divisor) {
    int l = 64 - SIGNIFICAND_BITS;
    while (l < 64 && (uint64_t{1} << l) < divisor) ++l;
    const int scale_bits = SIGNIFICAND_BITS + l;
    uint64_t quotient = 0, remainder = 0;
    for (int bit = scale_bits; bit >= 0; --bit) {
        const bool carry = remainder >> 63;
        remainder = (remainder << 1) | (bit == scale_bits ? 1 : 0);
        if (quotient >> 63) throw "reciprocal past 64 bits";  // not a constant: fails to build
        quotient <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    if (remainder != 0) {
        if (quotient == UINT64_MAX) throw "reciprocal past 64 bits";
        ++quotient;
    }
    return {quotient, scale_bits - 64};
}

constexpr auto RECIPROCALS = [] {
    std::array<Reciprocal, std::size(POWERS_OF_TEN)> made{};
    for (size_t k = 1; k < made.size(); ++k) made[k] = Reciprocal_Of(POWERS_OF_TEN[k]);
    return made;
}();

// The high 64 bits of a x b.
uint64_t Multiply_High(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
    return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
    const uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
    const uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low, low_high = a_low * b_high;
    const uint64_t high_low = a_high * b_low, high_high = a_high * b_high;
    const uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
    return high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
#endif
}

// k from 1 to 19.
uint64_t Divide_By_Power_Of_Ten(uint64_t n, int k) {
    const Reciprocal r = RECIPROCALS[static_cast<size_t>(k)];
    return Multiply_High(n, r.multiplier) >> r.shift;
}

// The decimal digits of n (1 for 0): from its bit length, corrected once.
int Digit_Count(uint64_t n) {
    const int bits = 64 - __builtin_clzll(n | 1);
    const int guess = (bits * 1233) >> 12;  // about bits x log10(2)
    return n == 0 ? 1 : guess + (n >= POWERS_OF_TEN[guess]);
}

// The eight digits of n (below 10^8) as text, the first digit in the lowest byte.
uint64_t Eight_Text(uint32_t n) {
    return Eight_Digits(n) + 0x3030303030303030ULL;
}

// The eight digits of n (below 10^8), leading zeros included, at out.
void Put_Eight(char* out, uint32_t n) {
    const uint64_t text = Eight_Text(n);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &text, 8);
    } else {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(text >> (8 * i));
    }
}

// The last count digits (1 to 8) of n (below 10^8) at out, in one store of
// eight bytes: what lies past them is the caller's room, written over by
// the digits that follow.
void Put_Leading(char* out, uint32_t n, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t text = Eight_Text(n) >> (8 * (8 - count));
        std::memcpy(out, &text, 8);
    } else {
        char eight[8];
        Put_Eight(eight, n);
        std::memcpy(out, eight + 8 - count, static_cast<size_t>(count));
    }
}

// The count digits (1 to 8) of n (below 10^count) at out: one or two from
// the table of pairs (for one digit the second byte copied is past the
// text), more in one store of eight bytes; may write up to 8 bytes past them.
void Put_Group(char* out, uint32_t n, int count) {
    if (count <= 2)
        std::memcpy(out, DIGIT_PAIRS + 2 * n + (2 - count), 2);
    else
        Put_Leading(out, n, count);
}

// The count digits of n, most significant first, at out, eight at a time in
// 32-bit arithmetic (the 17 digits of a double need three groups at most);
// may write up to 8 bytes past them.
void Put_Digits(char* out, uint64_t n, int count) {
    constexpr uint64_t EIGHT = 100000000;
    if (count <= 8) {
        Put_Group(out, static_cast<uint32_t>(n), count);
    } else if (count <= 16) {
        Put_Group(out, static_cast<uint32_t>(n / EIGHT), count - 8);
        Put_Eight(out + count - 8, static_cast<uint32_t>(n % EIGHT));
    } else {
        const uint64_t rest = n % (EIGHT * EIGHT);
        Put_Group(out, static_cast<uint32_t>(n / (EIGHT * EIGHT)), count - 16);
        Put_Eight(out + count - 16, static_cast<uint32_t>(rest / EIGHT));
        Put_Eight(out + count - 8, static_cast<uint32_t>(rest % EIGHT));
    }
}

// significand x 10^exponent, the significand without trailing zeros.
char* Lay_Out(char* out, uint64_t significand, int exponent) {
    const int digits = Digit_Count(significand);
    const int decimal_exponent = exponent + digits - 1;  // of the first digit
    if (decimal_exponent < FIXED_LOWEST || decimal_exponent >= FIXED_END) {
        // d[.ddd]e+XX
        char body[24];
        Put_Digits(body, significand, digits);
        *out++ = body[0];
        if (digits > 1) {
            *out++ = '.';
            std::memcpy(out, body + 1, static_cast<size_t>(digits - 1));
            out += digits - 1;
        }
        *out++ = 'e';
        int e = decimal_exponent;
        *out++ = e < 0 ? '-' : '+';
        if (e < 0) e = -e;
        if (e >= 100) {
            *out++ = static_cast<char>('0' + e / 100);
            e %= 100;
        }
        std::memcpy(out, DIGIT_PAIRS + e * 2, 2);
        return out + 2;
    }
    if (exponent >= 0) {
        // A whole number: its digits and the zeros the exponent stands for.
        Put_Digits(out, significand, digits);
        out += digits;
        std::memset(out, '0', static_cast<size_t>(exponent));
        return out + exponent;
    }
    if (decimal_exponent >= 0) {
        // ddd.ddd: the whole part and the decimals split in arithmetic and
        // each stored where it belongs, so no digit is stored and read back.
        const int whole = decimal_exponent + 1;  // 1 to 16
        const int decimals = -exponent;          // 1 to 16
        const uint64_t integer = Divide_By_Power_Of_Ten(significand, decimals);
        Put_Digits(out, integer, whole);
        out[whole] = '.';
        Put_Digits(out + whole + 1, significand - integer * POWERS_OF_TEN[decimals], decimals);
        return out + digits + 1;
    }
    // 0.000ddd
    const int zeros = -decimal_exponent - 1;
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<size_t>(zeros));
    out += zeros;
    Put_Digits(out, significand, digits);
    return out + digits;
}

template <typename T>
char* Write_Of(char* out, T value) {
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    // A whole number of at most as many digits as every value of T keeps
    // (15 for doubles, 6 for floats) is its own shortest form: no other text
    // of that many digits or fewer reads back to the same value.
    constexpr T WHOLE_END = std::is_same_v<T, float> ? T(1e6) : T(1e15);
    // (The test by a round trip through an integer: cheaper than floor.)
    if (value < WHOLE_END) {
        const auto whole = static_cast<int64_t>(value);
        if (static_cast<T>(whole) == value) {
            const int digits = Digit_Count(static_cast<uint64_t>(whole));
            Put_Digits(out, static_cast<uint64_t>(whole), digits);
            return out + digits;
        }
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    return Lay_Out(out, decimal.significand, decimal.exponent);
}

}  // namespace

char* Write(char* out, double value) {
    return Write_Of(out, value);
}

char* Write(char* out, float value) {
    return Write_Of(out, value);
}

}  // namespace shortest_number
