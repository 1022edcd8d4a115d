// The JSON line of an observation epoch, past its head: week, second, the
// observation types and every chosen satellite with its signals. The hot
// path of decoding to JSON lines, so it writes each satellite into a bounded
// stack buffer and appends it whole.
#pragma once

#include <string>

struct Obs_Epoch;

namespace obs_json {

// Appends the members after the head (which ends without a comma) and
// closes the line; sats[0 .. count): the epoch's satellite indices to write.
void Append_Body(const Obs_Epoch& epoch, const int* sats, int count, std::string& out);

// "G05", "R03", "S22" of a satellite number (names made once); "" outside.
const std::string& Sat_Name(int sv);

}  // namespace obs_json
