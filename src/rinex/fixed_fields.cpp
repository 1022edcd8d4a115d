/*
 * Writes numbers and text as fixed-width columns straight into a caller's buffer, each function
 * returning the position after its field so that calls can follow one another along a line.
 * Integer and fixed-point digits are made from right to left with the sign last, and a value that
 * is too wide goes to Overflow, which keeps the later columns in place. Fixed picks the Fixed_Of
 * compiled for its number of decimals, while Exponent leaves the digits to std::to_chars. The
 * buffer must have room for width characters, and no terminating zero is added.
 */
#include "rinex/fixed_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "rinex/powers_of_ten.h"

namespace rinex::fields {

namespace {

// The index is the exponent and ends at 12, which is why Fits_Fixed turns down more than 12
// decimals and treats longer whole parts apart.
constexpr int64_t POWERS[] = {1,           10,           100,          1000,      10000,
                              100000,      1000000,      10000000,     100000000, 1000000000,
                              10000000000, 100000000000, 1000000000000};

char* Overflow(char* at, int width) {
    std::memset(at, '*', width);
    return at + width;
}

// The digits of v (>= 0) backwards from end; returns the first digit.
char* Digits_Back(char* end, uint64_t v, int minimum) {
    int n = 0;
    // The body runs before the test, so that 0 still gives one digit.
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
    // Negated as unsigned, because the lowest long long has no positive counterpart; its 19 digits
    // and sign fit the 24 bytes.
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
    // For width 2, 99 passes and 100 does not. From width 20 on no test is needed, as 64 bits hold
    // at most 20 digits.
    if (width < 20 && v >= POWERS_OF_TEN[width]) return Overflow(at, width);
    // In place, right to left: no copy of a length known only here.
    for (char* p = at + width; p > at; v /= 10) *--p = static_cast<char>('0' + v % 10);
    return at + width;
}

bool Fits_Fixed(double value, int width, int decimals) {
    if (!(value == value) || decimals < 0 || decimals > 12) return false;
    const int whole = width - decimals - 1 - (value < 0 ? 1 : 0);
    // Above 12 whole digits POWERS has no entry, so 10^12 is the limit there.
    if (whole < 1 || whole > 12) return whole > 12 && std::fabs(value) < 1e12;
    // Half a unit of the last decimal is added because rounding can carry into a new digit:
    // 999.996 in F6.2 has three whole columns, but with 0.005 added it passes 1000 and does not
    // fit.
    return std::fabs(value) + 0.5 / POWERS[decimals] < static_cast<double>(POWERS[whole]);
}

namespace {

// Two digits at a time.
struct Digit_Pairs {
    char text[200];
    constexpr Digit_Pairs() : text() {
        for (int i = 0; i < 100; ++i) {
            // The pair of i starts at 2 * i: 7 is '0', '7' at offsets 14 and 15.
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
    // The last store ends at the field's end and may overlap the one before: width 14 is blanked
    // from offsets 0 and 6. Below 8 it would start before the field, hence the memset above.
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
    // Rounds on the magnitude, so halves go away from zero on both sides: 12.3456 with 3 decimals
    // gives 12346.1, cut to 12346, then whole 12 and fraction 346.
    const double scaled = (negative ? -value : value) * static_cast<double>(SCALE) + 0.5;
    // Keeps the cast below in the range of 64 bits; infinity fails here too.
    if (!(scaled < 9e18)) return Overflow(at, width);
    const uint64_t units = static_cast<uint64_t>(scaled);
    uint64_t whole = units / SCALE;
    uint64_t fraction = units % SCALE;
    // A negative value that rounds to zero loses its minus: -0.0004 with 3 decimals shows 0.000.
    const bool sign = negative && units != 0;
    // The digits left for the whole part: it fits when below 10^room,
    // that is the scaled value below 10^(room + DECIMALS).
    const int room = width - (DECIMALS > 0 ? DECIMALS + 1 : 0) - (sign ? 1 : 0);
    // In F14.3 room is 10, or 9 with a minus, so units must stay below 10^13 or 10^12. From 10^20
    // on the limit is above any units possible here.
    if (room < 1 || (room + DECIMALS < 20 && units >= POWERS_OF_TEN[room + DECIMALS]))
        return Overflow(at, width);
    Blank_Field(at, width);
    char* p = at + width;
    // An odd DECIMALS leaves one digit, the first after the point, for the line after the loop.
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
    // Only these counts of decimals are compiled; any other, such as 8, fills the field with '*'.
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

char* Exponent(char* at, double value, int width, int decimals) {
    char text[40];
    if (!std::isfinite(value)) return Overflow(at, width);
    // Keeps tiny values from needing a three-digit exponent, which would widen the field by one.
    if (std::fabs(value) < 1e-99) value = 0.0;
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, decimals);
    if (result.ec != std::errc()) return Overflow(at, width);
    char* e = std::find(text, result.ptr, 'e');
    if (e != result.ptr) *e = 'D';
    const int n = static_cast<int>(result.ptr - text);
    // With 12 decimals the text takes 18 characters, 19 with a minus, so D19.12 is just wide
    // enough for a two-digit exponent.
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
