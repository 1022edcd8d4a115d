// The records of a posted block as the output writes them: the observation
// epoch and the position a record outlet receives (contracts/host/record_outlet.h),
// read from a block's interface.
#pragma once

#include "contracts/host/record_outlet.h"

class ARawObsBlock;

namespace block_records {

Obs_Epoch Epoch_Of(const ARawObsBlock& block);
Position_Fix Fix_Of(const APositionBlock& block);

}  // namespace block_records
