// The observation block: one epoch of raw observations.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "contracts/blocks/obs_data.h"

// Both bases are virtual, so the most derived class constructs them, and the block has a single
// ADataBlock part even if a further class reaches it by another path.
class ARawObsBlock : public virtual ADataBlock, public virtual ObsData {
  public:
    using ObsType = int;
    using FreqType = int;

    static constexpr int MAX_SATELLITES = 24;
    static constexpr int MAX_OBS_TYPES = 5;
    static constexpr int MAX_SV_NUMBER = 64;

    Block_Kind Kind() const override { return Block_Kind::Observation; }
    ARawObsBlock* Obs_Block() override { return this; }

  protected:
    ARawObsBlock() {}
    ~ARawObsBlock() = default;
};
