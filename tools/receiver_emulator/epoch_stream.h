// The binary data an emulated receiver sends while its output is on: epochs
// generated from a simple sky (one observation message per satellite, then
// the position), or the epochs of a recorded stream in turn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace emulator {

// MPC (dual frequency) or MCA messages for the satellites 1 to n, then a PBN,
// for the epoch at tow_ms milliseconds of the GPS week.
std::string Generated_Epoch(bool dual_frequency, int satellites, long tow_ms);
// One PBN message at tow_ms.
std::string Position_Message(long tow_ms);

// A recording cut into epochs: each piece ends after a PBN message (the
// last piece takes what follows the last one).
class Recorded_Stream {
  public:
    explicit Recorded_Stream(std::vector<unsigned char> bytes = {});
    bool Empty() const { return pieces_.empty(); }
    // The next piece; false when the recording has been sent (with loop, it
    // starts again).
    bool Next(std::string& piece, bool loop);

  private:
    std::vector<std::string> pieces_;
    size_t next_ = 0;
};

}  // namespace emulator
