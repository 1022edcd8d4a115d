/*
 * Reads decimal numbers and matches texts against small patterns. Scan walks pattern and text side
 * by side and calls Read_Number for each %f, which moves the caller's pointer only on success.
 * Both need null-terminated text, since the terminator is what ends the blank, digit and field
 * loops at the end of the input.
 */
#include "adaptors/sentence_scanner.h"

#include <charconv>
#include <limits>

namespace sentence_scanner {

namespace {

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}

bool Is_Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* Skip_Digits(const char* p) {
    while (Is_Digit(*p)) ++p;
    return p;
}

}  // namespace

bool Read_Number(const char*& text, double& value) {
    const char* p = text;
    while (Is_Blank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* start = p;
    const char* int_end = Skip_Digits(p);
    bool digits = int_end != p;
    p = int_end;
    if (*p == '.') {
        const char* frac_end = Skip_Digits(p + 1);
        // Digits on one side of the point are enough: "5." and ".5" are numbers, "." alone is not.
        digits = digits || frac_end != p + 1;
        p = frac_end;
    }
    if (!digits) return false;
    bool negative_exponent = false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') negative_exponent = *q++ == '-';
        const char* exp_end = Skip_Digits(q);
        // An exponent without digits stays unread: "12e," gives 12 and leaves text at the e.
        if (exp_end != q) p = exp_end;
    }
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(start, p, magnitude, std::chars_format::general);
    // Out of range is not a failed read: 1e999 becomes infinity and 1e-999 becomes 0.
    if (error == std::errc::result_out_of_range)
        magnitude = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (error != std::errc() || end != p)
        return false;
    value = negative ? -magnitude : magnitude;
    text = p;
    return true;
}

int Scan(const char* text, const char* pattern, double* values, int max_values) {
    int read = 0;
    const char* p = text;
    for (const char* f = pattern; *f; ++f) {
        if (f[0] == '%' && f[1] == 'f') {
            double v = 0.0;
            if (read >= max_values || !Read_Number(p, v)) return read;
            values[read++] = v;
            ++f;
        } else if (f[0] == '%' && f[1] == 's') {
            const char* field = p;
            while (*p && *p != ',') ++p;
            if (p == field) return read;
            ++f;
        } else {
            // A text that ends early stops here, because its terminator differs from any pattern
            // character, so p never runs past it.
            if (*p != *f) return read;
            ++p;
        }
    }
    return read;
}

}  // namespace sentence_scanner
