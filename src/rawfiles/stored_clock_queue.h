// The clock offsets and drifts of the B-file epochs rebuilt into a stream and
// not yet decoded, for the decoder to take at full precision when it reads
// their position messages (whose fields are floats). Only values a float does
// not hold exactly are kept: a file written from the receiver's own messages
// adds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "contracts/host/stored_clocks.h"

namespace rawfiles {

class Stored_Clock_Queue final : public Stored_Clocks {
  public:
    // The rebuilder, for each epoch in stream order.
    void Add(int32_t time_ms, double offset, double drift);
    // The decoder, for each position message it reads.
    bool Stored_Clock(int32_t time_ms, float offset, float drift, double& stored_offset,
                      double& stored_drift) override;
    size_t Size() const;

    // Epochs kept at most (the stream read ahead of the decoder holds far
    // fewer); the oldest go first.
    static constexpr size_t LIMIT = 4096;

  private:
    struct Entry {
        int32_t time_ms;
        double offset, drift;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

}  // namespace rawfiles
