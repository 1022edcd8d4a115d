// The shortest decimal text that reads back to the same double (or float),
// laid out as fmt's "{}" lays it out: fixed notation for decimal exponents
// from -5 to 15 ("0.0001", "22345678.123", "20000000"), else exponent form
// with at least two exponent digits ("1e-05", "1.5e+16"), "-" for negative
// values and minus zero. The digits come from fmt's Dragonbox; this writes
// them straight into the caller's buffer without fmt's general layout code,
// which the JSON lines call for every value of every epoch.
#pragma once

#include <cstddef>

namespace shortest_number {

// Room a caller provides at out: the text has at most 24 characters (a
// sign, 17 digits, a point, fixed-notation zeros or an exponent, as in
// "-0.000012345678901234567" or "-2.2250738585072014e-308"), and the
// writing may use the room up to MAX_TEXT past out beyond the text's end.
constexpr size_t MAX_TEXT = 48;

// Writes a finite value at out and gives the end; not for NaN or infinities.
char* Write(char* out, double value);
char* Write(char* out, float value);

}  // namespace shortest_number
