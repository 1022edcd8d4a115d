// 10^n for n from 0 to 19, all that a 64-bit unsigned value holds: the
// lengths and fits of the fixed fields' scaled values.
#pragma once

#include <cstdint>

namespace rinex::fields {

// The index is the exponent, so entry 3 is 1000, and the last valid index is 19. A value v has
// more than n decimal digits exactly when v >= entry n: 1000 reaches entry 3 and so has four
// digits, while 999 does not. The entries must stay unsigned, since the last one exceeds the
// largest signed 64-bit value, and in ascending order without gaps.
inline constexpr uint64_t POWERS_OF_TEN[] = {1ull,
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

}  // namespace rinex::fields
