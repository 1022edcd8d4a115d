// Kind of a position solution, and its display name.
#pragma once

#include <cstdint>

enum class Solution_Type : std::int32_t {
    NO_SOLUTION = 0,
    UNKNOWN = 1,
    SINGLE_POINT = 2,
    CODE = 3,
    CODE_SMOOTHED = 4,
    TRIPLE_DIFF = 5,
    DGPS = 6,
    FLOAT_SOL = 7,
    APPROX_FIX_SOL = 8,
    FIXED_SOL = 9,
    POSITION_KNOWN = 10,
};

// The enumerator's name, e.g. "SINGLE_POINT"; "UNKNOWN" for any value
// outside the enumeration.
const char* Get_Solution_Name(Solution_Type type);
