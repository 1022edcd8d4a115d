// The host's block of a sensor sentence: its time and its two texts.
#pragma once

#include "adaptors/blocks/block_common.h"
#include "contracts/blocks/a_sensor_blocks.h"

class MetTiltData : public Block_Common<AMetTiltData> {
  public:
    // rtime: seconds since GPS week 0.
    MetTiltData(double rtime, CString first, CString second);

    NotifyData* Clone() override;
    double Sec() const override { return Seconds_Of_Week(rtime_); }
    double RSec() const override { return rtime_; }
    const CString& First_Text() const override { return first_; }
    const CString& Second_Text() const override { return second_; }

  private:
    ~MetTiltData() override = default;

    double rtime_;
    CString first_;
    CString second_;
};
