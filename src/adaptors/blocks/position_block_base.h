// The host's position values: time, WGS-84 position, packed covariance, the
// three classifications and three processing flags.
#pragma once

#include <cstdint>

#include "contracts/blocks/a_position_block.h"

class PositionBlockBase {
  public:
    using Creator = APositionBlock::Creator;
    using Quality = APositionBlock::Quality;
    using ProcessingType = APositionBlock::ProcessingType;
    static constexpr int FLAGS = 3;

    // Time, position and covariance 0, classifications 0, flags false.
    PositionBlockBase() = default;

    double Sec() const { return seconds_; }
    double RSec() const { return week_ * 604800.0 + seconds_; }
    int Week() const { return week_; }
    const double* Pos() const { return position_; }
    const double* Covariance() const { return covariance_; }
    Creator GetCreator() const { return creator_; }
    Quality GetQuality() const { return quality_; }
    ProcessingType GetProcessingType() const { return processing_type_; }
    // True when all three processing flags are set.
    bool ProcessingOK() const { return flags_[0] && flags_[1] && flags_[2]; }
    // Processing flag i (0 .. 2); false outside.
    bool Flag(int i) const { return i >= 0 && i < FLAGS && flags_[i]; }

    void SetSec(double seconds) { seconds_ = seconds; }
    void SetWeek(int week) { week_ = week; }
    void SetPos(double x, double y, double z);
    void SetCovariance(const double packed[APositionBlock::COVARIANCE_ENTRIES]);
    void SetCreator(Creator creator) { creator_ = creator; }
    void SetQuality(Quality quality) { quality_ = quality; }
    void SetProcessingType(ProcessingType type) { processing_type_ = type; }
    void SetFlags(bool first, bool second, bool third);

  private:
    double seconds_ = 0.0;
    std::int32_t week_ = 0;
    double position_[3] = {};
    double covariance_[APositionBlock::COVARIANCE_ENTRIES] = {};
    Creator creator_{};
    Quality quality_{};
    ProcessingType processing_type_{};
    bool flags_[FLAGS] = {};
};
