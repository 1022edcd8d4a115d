#include "rinex/fixed_fields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "types/eight_digits.h"

namespace rinex::fields {

namespace {

constexpr int64_t POWERS[] = {1,           10,           100,          1000,      10000,
                              100000,      1000000,      10000000,     100000000, 1000000000,
                              10000000000, 100000000000, 1000000000000};

// The same up to 10^19, for the fit of a scaled value.
constexpr uint64_t SCALED_LIMITS[] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

char* Overflow(char* at, int width) {
    std::memset(at, '*', width);
    return at + width;
}

// The digits of v (>= 0) backwards from end; returns the first digit.
char* Digits_Back(char* end, uint64_t v, int minimum) {
    int n = 0;
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
        ++n;
    } while (v != 0 || n < minimum);
    return end;
}

}  // namespace

char* Int(char* at, long long value, int width) {
    char digits[24];
    char* end = digits + sizeof digits;
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* first = Digits_Back(end, magnitude, 1);
    if (negative) *--first = '-';
    const int n = static_cast<int>(end - first);
    if (n > width) return Overflow(at, width);
    std::memset(at, ' ', width - n);
    std::memcpy(at + width - n, first, n);
    return at + width;
}

char* Int_Zero(char* at, long long value, int width) {
    if (value < 0 || width < 1) return Overflow(at, width);
    uint64_t v = static_cast<uint64_t>(value);
    if (width < 20 && v >= SCALED_LIMITS[width]) return Overflow(at, width);
    // In place, right to left: no copy of a length known only here.
    for (char* p = at + width; p > at; v /= 10) *--p = static_cast<char>('0' + v % 10);
    return at + width;
}

bool Fits_Fixed(double value, int width, int decimals) {
    if (!(value == value) || decimals < 0 || decimals > 12) return false;
    const int whole = width - decimals - 1 - (value < 0 ? 1 : 0);
    if (whole < 1 || whole > 12) return whole > 12 && std::fabs(value) < 1e12;
    return std::fabs(value) + 0.5 / POWERS[decimals] < static_cast<double>(POWERS[whole]);
}

namespace {

// Two digits at a time.
struct Digit_Pairs {
    char text[200];
    constexpr Digit_Pairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr Digit_Pairs PAIRS;

}  // namespace

namespace {

// Blanks over a whole field of at most 32 characters, in at most four
// unaligned stores where it is 8 or more long.
inline void Blank_Field(char* at, int width) {
    constexpr char EIGHT[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (width < 8) {
        std::memset(at, ' ', width);
        return;
    }
    for (int i = 0; i + 8 < width; i += 8) std::memcpy(at + i, EIGHT, 8);
    std::memcpy(at + width - 8, EIGHT, 8);
}

// The body of Fw.d with d known to the compiler, so that the splitting of
// the scaled value divides by constants. The field is blanked first, then
// written in place, right to left: decimals, point, whole part, sign.
template <int DECIMALS>
char* Fixed_Of(char* at, double value, int width) {
    constexpr uint64_t SCALE = static_cast<uint64_t>(POWERS[DECIMALS]);
    const bool negative = value < 0;
    const double scaled = (negative ? -value : value) * static_cast<double>(SCALE) + 0.5;
    if (!(scaled < 9e18)) return Overflow(at, width);
    const uint64_t units = static_cast<uint64_t>(scaled);
    uint64_t whole = units / SCALE;
    uint64_t fraction = units % SCALE;
    const bool sign = negative && units != 0;
    // The digits left for the whole part: it fits when below 10^room,
    // that is the scaled value below 10^(room + DECIMALS).
    const int room = width - (DECIMALS > 0 ? DECIMALS + 1 : 0) - (sign ? 1 : 0);
    if (room < 1 || (room + DECIMALS < 20 && units >= SCALED_LIMITS[room + DECIMALS]))
        return Overflow(at, width);
    Blank_Field(at, width);
    char* p = at + width;
    for (int d = DECIMALS; d >= 2; d -= 2) {
        p -= 2;
        std::memcpy(p, PAIRS.text + 2 * (fraction % 100), 2);
        fraction /= 100;
    }
    if constexpr (DECIMALS % 2 == 1) *--p = static_cast<char>('0' + fraction);
    if constexpr (DECIMALS > 0) *--p = '.';
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, PAIRS.text + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, PAIRS.text + 2 * whole, 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (sign) *--p = '-';
    return at + width;
}

}  // namespace

char* Fixed(char* at, double value, int width, int decimals) {
    if (width < 1 || width > 32 || !(value == value)) return Overflow(at, width);
    switch (decimals) {
        case 0:
            return Fixed_Of<0>(at, value, width);
        case 1:
            return Fixed_Of<1>(at, value, width);
        case 2:
            return Fixed_Of<2>(at, value, width);
        case 3:
            return Fixed_Of<3>(at, value, width);
        case 4:
            return Fixed_Of<4>(at, value, width);
        case 5:
            return Fixed_Of<5>(at, value, width);
        case 6:
            return Fixed_Of<6>(at, value, width);
        case 7:
            return Fixed_Of<7>(at, value, width);
        case 9:
            return Fixed_Of<9>(at, value, width);
        case 12:
            return Fixed_Of<12>(at, value, width);
        default:
            return Overflow(at, width);
    }
}

namespace {

#if defined(__SSE2__)

// The digits of the two numbers below 10^8 in the 64-bit lanes of v as the
// byte values 0-9, those of the low lane in bytes 0-7, the first digit in
// the lowest byte. Each number is split into two halves of four digits,
// each half copied to four 16-bit lanes and divided there by 1000, 100, 10
// and 1 with multiplications; each lane less ten times the lane before it
// is its digit.
inline __m128i Sixteen_Digits(__m128i v) {
    const __m128i upper = _mm_srli_epi64(_mm_mul_epu32(v, _mm_set1_epi32(-776530087)), 45);
    const __m128i lower = _mm_sub_epi32(v, _mm_mul_epu32(upper, _mm_set1_epi32(10000)));
    // 16-bit lanes: upper, upper, lower, lower of each number, times 4.
    __m128i halves = _mm_or_si128(upper, _mm_slli_epi64(lower, 32));
    halves = _mm_slli_epi32(_mm_or_si128(halves, _mm_slli_epi32(halves, 16)), 2);
    // (x * 4 * 8389 >> 16) * 128 >> 16 = x / 1000, then with 5243 and 2048
    // x / 100, with 13108 and 8192 x / 10, with 32768 twice x itself.
    const __m128i divide = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
    const __m128i shift = _mm_set_epi16(-32768, 8192, 2048, 128, -32768, 8192, 2048, 128);
    const __m128i ten = _mm_set1_epi16(10);
    __m128i first = _mm_unpacklo_epi32(halves, halves), second = _mm_unpackhi_epi32(halves, halves);
    first = _mm_mulhi_epu16(_mm_mulhi_epu16(first, divide), shift);
    second = _mm_mulhi_epu16(_mm_mulhi_epu16(second, divide), shift);
    first = _mm_sub_epi16(first, _mm_slli_epi64(_mm_mullo_epi16(first, ten), 16));
    second = _mm_sub_epi16(second, _mm_slli_epi64(_mm_mullo_epi16(second, ten), 16));
    return _mm_packus_epi16(first, second);
}

// Per count of leading blanks (0-9): the columns of F14.3 they cover, and
// what goes in them, without and with a minus sign before the first digit.
struct Lead_Masks {
    alignas(16) char blank[10][16];
    alignas(16) char fill[2][10][16];
    constexpr Lead_Masks() : blank(), fill() {
        for (int lead = 0; lead < 10; ++lead)
            for (int column = 0; column < lead; ++column) {
                blank[lead][column] = static_cast<char>(0xFF);
                fill[0][lead][column] = fill[1][lead][column] = ' ';
                if (column == lead - 1) fill[1][lead][column] = '-';
            }
    }
};
constexpr Lead_Masks LEAD_MASKS;

#else

#endif

}  // namespace

char* Fixed_14_3(char* at, double value) {
    if constexpr (std::endian::native != std::endian::little) return Fixed(at, value, 14, 3);
    // Without branches on the sign, which Dopplers change at random.
    const double scaled = std::fabs(value) * 1000.0 + 0.5;
    if (!(scaled < 1e13)) return Overflow(at, 14);
    const uint64_t units = static_cast<uint64_t>(static_cast<int64_t>(scaled));
    const bool sign = std::signbit(value) & (units != 0);
    if (units >= 1000000000000ull && sign) return Overflow(at, 14);
#if defined(__SSE2__)
    // Columns 0-7 are the digits of units / 10^5, columns 8-15 those of
    // the rest (r) with a 0 where the point goes and two 0s after it:
    // (r + 9000 * (r / 1000)) * 100, r = units - units / 10^5 * 10^5.
    const uint64_t thousands = units / 1000, whole_digits = units / 100000;
    const uint64_t pointed = 100 * units + 900000 * thousands - 100000000 * whole_digits;
    const __m128i digits =
        Sixteen_Digits(_mm_set_epi64x(static_cast<int64_t>(pointed),  // 32-bit targets too
                                      static_cast<int64_t>(whole_digits)));
    // Leading zeros of the whole part (columns 0-8) become blanks, and the
    // sign goes in the blank before the first digit; counted from units,
    // beside the digits.
    const int bits = 64 - __builtin_clzll(units | 1);
    const int guess = (bits * 1233) >> 12;  // about bits * log10(2)
    const int length = guess + 1 - (units < SCALED_LIMITS[guess] ? 1 : 0);
    const int lead = length > 4 ? 13 - length : 9;
    const __m128i text = _mm_or_si128(
        _mm_andnot_si128(
            _mm_load_si128(reinterpret_cast<const __m128i*>(LEAD_MASKS.blank[lead])),
            _mm_add_epi8(digits, _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                               '.', '0', '0', '0', '0', '0'))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(LEAD_MASKS.fill[sign][lead])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), text);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 6), _mm_srli_si128(text, 6));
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

char* Exponent(char* at, double value, int width, int decimals) {
    char text[40];
    if (!std::isfinite(value)) return Overflow(at, width);
    if (std::fabs(value) < 1e-99) value = 0.0;
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, decimals);
    if (result.ec != std::errc()) return Overflow(at, width);
    char* e = std::find(text, result.ptr, 'e');
    if (e != result.ptr) *e = 'D';
    const int n = static_cast<int>(result.ptr - text);
    if (n > width) return Overflow(at, width);
    std::memset(at, ' ', width - n);
    std::memcpy(at + width - n, text, n);
    return at + width;
}

char* Text(char* at, std::string_view text, int width) {
    const int n = text.size() < static_cast<size_t>(width) ? static_cast<int>(text.size()) : width;
    std::memcpy(at, text.data(), n);
    std::memset(at + n, ' ', width - n);
    return at + width;
}

char* Blanks(char* at, int width) {
    std::memset(at, ' ', width);
    return at + width;
}

}  // namespace rinex::fields
