// Whether a position record holds a solution of the receiver. Records
// without one (the start-up placeholders with PDOP 0 and a position far off,
// a zero position, the receiver's no-solution PDOP) must not enter a mean
// position: the RINEX header's and the quality checks' use this one rule.
#pragma once

#include "decode/ashtech/raw_records.h"

namespace observables {

// The PDOP the receiver sends when it has no solution.
constexpr uint16_t PDOP_NO_SOLUTION = 0xFFFF;

bool Has_Fix(const PBN_RECORD& position);

}  // namespace observables
