#include "rinex/fixed_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rinex::fields {

namespace {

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
    if (value < 0) return Overflow(at, width);
    char digits[24];
    char* end = digits + sizeof digits;
    const char* first = Digits_Back(end, static_cast<uint64_t>(value), width);
    if (end - first > width) return Overflow(at, width);
    std::memcpy(at, first, width);
    return at + width;
}

bool Fits_Fixed(double value, int width, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 12) return false;
    const int whole = width - decimals - 1 - (value < 0 ? 1 : 0);
    if (whole < 1) return false;
    return std::fabs(value) + 0.5 / POWERS[decimals] <
           static_cast<double>(POWERS[whole < 12 ? whole : 12]);
}

char* Fixed(char* at, double value, int width, int decimals) {
    if (!Fits_Fixed(value, width, decimals)) return Overflow(at, width);
    const double scaled = std::fabs(value) * static_cast<double>(POWERS[decimals]);
    const uint64_t units = static_cast<uint64_t>(scaled + 0.5);
    char digits[40];
    char* end = digits + sizeof digits;
    char* p = end;
    uint64_t v = units;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    if (decimals > 0) *--p = '.';
    p = Digits_Back(p, v, 1);
    if (value < 0 && units != 0) *--p = '-';
    const int n = static_cast<int>(end - p);
    if (n > width) return Overflow(at, width);
    std::memset(at, ' ', width - n);
    std::memcpy(at + width - n, p, n);
    return at + width;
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
