// Names users know for what the blocks number: satellites as "G05", "R03",
// "S22", observation signals as in RINEX 3 ("C1C", "C1W", "C2W"), record
// types as in the JSON lines ("obs", "pos", ...).
//
// Satellite numbers of the blocks: an observation's sv and an almanac's prn
// are 1 to 32 for GPS and 38 to 61 for GLONASS (slot + 37); an ephemeris's
// prn is a GPS PRN, a GLONASS ephemeris's slot 1 to 24; a WAAS record's
// satellite is its PRN (120 to 158).
#pragma once

#include <string>

#include "contracts/blocks/posted_block.h"

namespace record_naming {

constexpr int GLONASS_SV_OFFSET = 37;

// "G05" for sv 5, "R03" for sv 40, "S22" for 122; "" for a number outside.
std::string Sat_Of_Sv(int sv);
std::string Sat_Of_Glonass_Slot(int slot);
bool Is_Glonass_Sv(int sv);
// RINEX 3 code of a signal: obs_type 0 (C/A) "C1C", 1 (L1 P) "C1W" or, for
// GLONASS, "C1P", 2 (L2 P) "C2W" / "C2P"; "" for another type.
const char* Signal_Name(int obs_type, bool glonass);
// "G05", "g5", "R3" as the canonical "G05"/"R03"; "" when text is no name.
std::string Canonical_Sat(const std::string& text);
// The record type of a block kind as the JSON lines name it.
const char* Record_Type(Block_Kind kind);

}  // namespace record_naming
