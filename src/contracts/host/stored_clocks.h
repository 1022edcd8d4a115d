// The receiver clock of the maker's B files at full precision. A B file
// stores each epoch's clock offset and drift as doubles, while the position
// message that carries them in the rebuilt stream has floats; a source that
// rebuilds the stream from B files hands the decoder the stored values, so
// that its epochs (RINEX, RTCM, quality checks, B files recorded again) carry
// the file's own figures.
#pragma once

#include <cstdint>

class Stored_Clocks {
  public:
    // The stored offset and drift of the epoch at time_ms (ms of the week)
    // whose position message sent offset and drift as these floats; false
    // when the source holds none for it (a stream read as it is).
    virtual bool Stored_Clock(int32_t time_ms, float offset, float drift, double& stored_offset,
                              double& stored_drift) = 0;

  protected:
    ~Stored_Clocks() = default;
};
