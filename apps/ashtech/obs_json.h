// The JSON line of an observation epoch, past its head: week, second, the
// observation types and every chosen satellite with its signals. The hot
// path of decoding to JSON lines, so it writes each satellite into a bounded
// stack buffer and appends it whole.
#pragma once

#include <string>
#include <vector>

class ARawObsBlock;

namespace obs_json {

// Appends the members after the head (which ends without a comma) and
// closes the line; sats: the block's satellite indices to write.
void Append_Body(const ARawObsBlock& block, const std::vector<int>& sats, std::string& out);

// "G05", "R03", "S22" of a satellite number (names made once); "" outside.
const std::string& Sat_Name(int sv);

}  // namespace obs_json
