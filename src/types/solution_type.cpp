/*
 * Turns a solution type into its display name by using the numeric value as a table index, so the
 * table must keep the enumerators' order.
 */
#include "types/solution_type.h"

namespace {

constexpr const char* SOLUTION_NAMES[] = {
    "NO_SOLUTION", "UNKNOWN",   "SINGLE_POINT",   "CODE",      "CODE_SMOOTHED",  "TRIPLE_DIFF",
    "DGPS",        "FLOAT_SOL", "APPROX_FIX_SOL", "FIXED_SOL", "POSITION_KNOWN",
};
constexpr std::int32_t SOLUTION_COUNT = sizeof(SOLUTION_NAMES) / sizeof(SOLUTION_NAMES[0]);

}  // namespace

const char* Get_Solution_Name(Solution_Type type) {
    const auto value = static_cast<std::int32_t>(type);
    // The enumeration can hold any 32-bit value through a cast, so -1 or 11 must not reach the
    // table.
    if (value < 0 || value >= SOLUTION_COUNT) return "UNKNOWN";
    return SOLUTION_NAMES[value];
}
