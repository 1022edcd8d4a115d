// The common operations of every data block.
#pragma once

#include "contracts/blocks/notify_data.h"

class ADataBlock : public NotifyData {
  public:
    // Destroys the block: one Release ends it.
    virtual void Release() = 0;
    virtual int SetStatus(int status) = 0;
    virtual int GetStatus() const = 0;
    virtual int GetStationID() const = 0;
    virtual int SetStationID(int id) = 0;
    // Seconds into the GPS week.
    virtual double Sec() const = 0;
    // Seconds since GPS week 0.
    virtual double RSec() const = 0;

    ADataBlock* Data_Block() override { return this; }
    ARawObsBlock* Obs_Block() override { return nullptr; }

  protected:
    ADataBlock() = default;
    ~ADataBlock() override = default;
};
