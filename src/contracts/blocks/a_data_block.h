// The common operations of every data block, in table order after those of
// NotifyData (slots 0 to 3): Release is slot 4, RSec slot 10; the kind and
// the observation interface follow in slots 11 and 12.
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

    virtual Block_Kind Kind() const = 0;
    // The observation interface, null for every other kind.
    virtual ARawObsBlock* Obs_Block() { return nullptr; }

  protected:
    ADataBlock() = default;
    ~ADataBlock() = default;
};

inline Block_Kind Posted_Block::Kind() const {
    return Data_Block()->Kind();
}

inline ADataBlock* Posted_Block::Data_Block() {
    return static_cast<ADataBlock*>(this);
}

inline const ADataBlock* Posted_Block::Data_Block() const {
    return static_cast<const ADataBlock*>(this);
}

inline ARawObsBlock* Posted_Block::Obs_Block() {
    return Data_Block()->Obs_Block();
}
