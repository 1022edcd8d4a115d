// The module's position block: the host's position values behind the
// position interface.
#pragma once

#include "adaptors/blocks/block_common.h"
#include "adaptors/blocks/position_block_base.h"

// Joins two unrelated bases: the interface declares the virtual getters and PositionBlockBase
// stores the values, so each getter has to be overridden here to forward to the stored one.
class PositionBlock : public Block_Common<APositionBlock>, public PositionBlockBase {
  public:
    PositionBlock();

    NotifyData* Clone() override;
    // The qualified name matters: a plain Sec() would call this override again without end.
    double Sec() const override { return PositionBlockBase::Sec(); }
    double RSec() const override { return PositionBlockBase::RSec(); }
    int Week() const override { return PositionBlockBase::Week(); }
    const double* Pos() const override { return PositionBlockBase::Pos(); }
    const double* Covariance() const override { return PositionBlockBase::Covariance(); }
    APositionBlock::Quality GetQuality() const override { return PositionBlockBase::GetQuality(); }
    APositionBlock::ProcessingType GetProcessingType() const override {
        return PositionBlockBase::GetProcessingType();
    }
    APositionBlock::Creator GetCreator() const override { return PositionBlockBase::GetCreator(); }
    bool ProcessingOK() const override { return PositionBlockBase::ProcessingOK(); }
    const Details& Position_Details() const override { return details_; }
    void Set_Details(const Details& details) { details_ = details; }

  private:
    // Private, so a block must be created with new and ended through Delete or Release.
    ~PositionBlock() override = default;

    // Kept outside PositionBlockBase, so Clone has to copy it separately.
    Details details_;
};
