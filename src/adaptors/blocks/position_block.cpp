/*
 * Builds and clones position blocks; a clone copies values, details and station id, but not the
 * status.
 */
#include "adaptors/blocks/position_block.h"

PositionBlock::PositionBlock() : RefCount("PositionBlock"), Block_Common(Block_Defaults{}) {}

NotifyData* PositionBlock::Clone() {
    auto* copy = new PositionBlock();
    static_cast<PositionBlockBase&>(*copy) = *this;
    copy->details_ = details_;
    return Cloned(copy);
}
