// Fortran-style fixed fields of RINEX lines (I, F, D and A edit descriptors),
// formatted by integer arithmetic into a caller's buffer. Every function
// writes exactly `width` characters at `at` and returns the position after
// them; a value that does not fit fills its field with '*'.
#pragma once

#include <cstdint>
#include <string_view>

namespace rinex::fields {

// Iw: right-aligned integer.
char* Int(char* at, long long value, int width);
// Iw.w: zero-padded integer (e.g. I2.2 for "05").
char* Int_Zero(char* at, long long value, int width);
// Fw.d: fixed point, rounded half away from zero.
char* Fixed(char* at, double value, int width, int decimals);
// F14.3, the field of every observation (the same as Fixed(at, value, 14, 3)),
// is inline in rinex/fixed_14_3.h.
// Dw.d: "-1.234567890123D+04" (one digit before the point), right-aligned.
char* Exponent(char* at, double value, int width, int decimals);
// Aw: left-aligned text, cut or padded with blanks.
char* Text(char* at, std::string_view text, int width);
char* Blanks(char* at, int width);

// True when F(width).decimals can show the value.
bool Fits_Fixed(double value, int width, int decimals);

}  // namespace rinex::fields
