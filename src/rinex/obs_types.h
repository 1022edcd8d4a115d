// The observation types a receiver's raw records give, per RINEX version and
// satellite system, and where each one comes from.
#pragma once

#include <vector>

#include "observables/observables.h"

namespace rinex {

enum class Quantity { Code, Phase, Doppler, Strength };

struct Obs_Type {
    const char* name;  // "C1", "L2" (2.11) or "C1C", "L2W" (3.04)
    observables::Block block;
    Quantity quantity;
};

// dual: the records carry C/A, P1 and P2 blocks. l1_from_p1: RINEX 2 takes
// L1 (and D1, S1) from the P1 block instead of the C/A block.
std::vector<Obs_Type> Types_2(bool dual, bool l1_from_p1);
// system 'G' or 'R' (the GLONASS satellites of a dual-frequency receiver
// give their C/A block only).
std::vector<Obs_Type> Types_3(char system, bool dual);

}  // namespace rinex
