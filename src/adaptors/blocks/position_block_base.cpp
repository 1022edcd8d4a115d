/*
 * Copies grouped values into the block's own arrays; the covariance argument is really a pointer,
 * so the caller must supply all COVARIANCE_ENTRIES values.
 */
#include "adaptors/blocks/position_block_base.h"

#include <algorithm>

void PositionBlockBase::SetPos(double x, double y, double z) {
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
}

void PositionBlockBase::SetCovariance(const double packed[APositionBlock::COVARIANCE_ENTRIES]) {
    std::copy(packed, packed + APositionBlock::COVARIANCE_ENTRIES, covariance_);
}

void PositionBlockBase::SetFlags(bool first, bool second, bool third) {
    flags_[0] = first;
    flags_[1] = second;
    flags_[2] = third;
}
