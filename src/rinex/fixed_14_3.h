// F14.3, the field of every observation, inline where the observations
// are written: the same text as Fixed(at, value, 14, 3), its digits made
// sixteen at a time in one SSE2 register (elsewhere eight at a time in the
// bytes of a 64-bit word).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rinex/fixed_fields.h"
#include "rinex/powers_of_ten.h"
#include "types/eight_digits.h"

namespace rinex::fields {

namespace f14_3 {

#if defined(__SSE2__)

// The digits of the two numbers in the 64-bit lanes of v as the byte
// values 0-9, those of the low lane in bytes 0-7, the first digit in the
// lowest byte: the low lane below 10^8, split into groups of four digits
// (n / 10^4, n % 10^4), the high lane below 10^5, split at its third digit
// (n / 10^3, n % 10^3, each a group of four with its leading zeros). Each
// group is split into its two pairs of digits in 16-bit lanes, and each
// pair into its two digits in bytes, all lanes at once, with
// multiplications instead of divisions.
// A vector constant the compiler does not see through: a multiplication by
// it stays one instruction instead of becoming shifts and additions.
inline __m128i Opaque(__m128i v) {
#if defined(__GNUC__)
    asm("" : "+x"(v));
#endif
    return v;
}

inline __m128i Sixteen_Digits(__m128i v) {
    // n * ceil(2^41 / d) >> 41 is n / d for the ranges above (d = 10^4, 10^3).
    const __m128i upper =
        _mm_srli_epi64(_mm_mul_epu32(v, _mm_set_epi32(0, -2095944040, 0, 219902326)), 41);
    const __m128i lower = _mm_sub_epi32(v, _mm_mul_epu32(upper, _mm_set_epi32(0, 1000, 0, 10000)));
    // 32-bit lanes: the four groups, the first in the lowest lane.
    const __m128i groups = _mm_or_si128(upper, _mm_slli_epi64(lower, 32));
    // x * 5243 >> 19 is x / 100 below 10^4: the first pair of each group in
    // its lower 16 bits, the second in the upper.
    const __m128i first_pairs = _mm_srli_epi16(_mm_mulhi_epu16(groups, _mm_set1_epi32(5243)), 3);
    const __m128i pairs = _mm_or_si128(
        first_pairs,
        _mm_slli_epi32(
            _mm_sub_epi16(groups, _mm_mullo_epi16(first_pairs, Opaque(_mm_set1_epi16(100)))), 16));
    // x * 6554 >> 16 is x / 10 below 100: the tens in the lower byte of each
    // pair, the units in the upper.
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    return _mm_or_si128(
        tens,
        _mm_slli_epi16(_mm_sub_epi16(pairs, _mm_mullo_epi16(tens, Opaque(_mm_set1_epi16(10)))), 8));
}

// The byte of the digits above that shows column c of F14.3: columns 0-7
// are the first eight digits of the whole part (bytes 0-7), columns 8 and 9
// its last two (bytes 10 and 11), column 10 the point (byte 12, a zero
// digit) and columns 11-13 the decimals (bytes 13-15).
constexpr int Byte_Of_Column(int column) {
    return column < 8 ? column : column + 2;
}

// Per count of leading blanks (0-9): the bytes of the columns they cover,
// and what goes in them, without and with a minus sign before the first
// digit.
struct Lead_Masks {
    alignas(16) char blank[10][16];
    alignas(16) char fill[2][10][16];
    constexpr Lead_Masks() : blank(), fill() {
        for (int lead = 0; lead < 10; ++lead)
            for (int column = 0; column < lead; ++column) {
                const int b = Byte_Of_Column(column);
                blank[lead][b] = static_cast<char>(0xFF);
                fill[0][lead][b] = fill[1][lead][b] = ' ';
                if (column == lead - 1) fill[1][lead][b] = '-';
            }
    }
};
inline constexpr Lead_Masks LEAD_MASKS;

#endif

inline char* Overflow(char* at) {
    std::memset(at, '*', 14);
    return at + 14;
}

}  // namespace f14_3

inline char* Fixed_14_3(char* at, double value) {
    using namespace f14_3;
    if constexpr (std::endian::native != std::endian::little) return Fixed(at, value, 14, 3);
    // Without branches on the sign, which Dopplers change at random.
    const double scaled = std::fabs(value) * 1000.0 + 0.5;
    if (!(scaled < 1e13)) return f14_3::Overflow(at);
    const uint64_t units = static_cast<uint64_t>(static_cast<int64_t>(scaled));
    const bool sign = std::signbit(value) & (units != 0);
    if (units >= 1000000000000ull && sign) return f14_3::Overflow(at);
#if defined(__SSE2__)
    // The first eight digits of the whole part, and the five after them.
    const uint64_t whole_digits = units / 100000, rest = units - whole_digits * 100000;
    const __m128i digits =
        Sixteen_Digits(_mm_set_epi64x(static_cast<int64_t>(rest),  // 32-bit targets too
                                      static_cast<int64_t>(whole_digits)));
    // Leading zeros of the whole part (columns 0-8) become blanks, and the
    // sign goes in the blank before the first digit; counted from units,
    // beside the digits.
    const int bits = 64 - __builtin_clzll(units | 1);
    const int guess = (bits * 1233) >> 12;  // about bits * log10(2)
    const int length = guess + 1 - (units < POWERS_OF_TEN[guess] ? 1 : 0);
    const int lead = length > 4 ? 13 - length : 9;
    const __m128i text = _mm_or_si128(
        _mm_andnot_si128(
            _mm_load_si128(reinterpret_cast<const __m128i*>(LEAD_MASKS.blank[lead])),
            _mm_add_epi8(digits, _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                               '0', '0', '.', '0', '0', '0'))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(LEAD_MASKS.fill[sign][lead])));
    // Bytes 8-15 to columns 6-13, then bytes 0-7 over columns 0-7.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 6), _mm_srli_si128(text, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), text);
    return at + 14;
#else
    constexpr uint64_t ZEROS = 0x3030303030303030ull, BLANKS = 0x2020202020202020ull;
    // The 16 digits of units: high (the first 8, of which 3 are always
    // zero) and low; the field shows digits 3 to 12, the point, 13 to 15.
    const uint64_t high = units < 100000000 ? 0 : Eight_Digits(units / 100000000);
    const uint64_t low = Eight_Digits(units % 100000000);
    const uint64_t first = (high >> 24) | (low << 40);  // digits 3-10: columns 0-7
    // Columns 6-13: digits 9-12, the point, digits 13-15.
    const uint64_t last = ((low >> 8) & 0xFFFFFFFFull) | (low & 0xFFFFFF0000000000ull);
    // Leading zeros of the whole part (columns 0-8) become blanks.
    int lead = first != 0 ? __builtin_ctzll(first) / 8 : ((low >> 24) & 0xFF) != 0 ? 8 : 9;
    const uint64_t blank = lead >= 8 ? ~0ull : (1ull << (8 * lead)) - 1;
    uint64_t head = ((first + ZEROS) & ~blank) | (BLANKS & blank);
    // The sign in the blank before the first digit (there is one when it has a sign).
    const uint64_t minus = sign ? uint64_t{'-' ^ ' '} : 0;
    if (lead < 9) head ^= minus << (8 * (lead > 0 ? lead - 1 : 0));
    const uint64_t tail = (last + (ZEROS & ~0xFF00000000ull)) | (uint64_t{'.'} << 32);
    std::memcpy(at + 6, &tail, 8);
    std::memcpy(at, &head, 8);
    if (lead == 9) at[8] = sign ? '-' : ' ';
    return at + 14;
#endif
}

}  // namespace rinex::fields
