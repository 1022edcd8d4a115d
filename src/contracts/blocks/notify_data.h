// The root interface of every data block.
#pragma once

#include "contracts/blocks/posted_block.h"
#include "contracts/blocks/ref_count.h"

// The host's archive for block serialisation.
class SOArchive;

// Posted_Block is an empty base at the start of the NotifyData part; it adds
// nothing to the table, whose slots 0 to 3 are the operations below.
class NotifyData : public Posted_Block, public virtual RefCount {
  public:
    NotifyData(const NotifyData&) = delete;
    NotifyData& operator=(const NotifyData&) = delete;

    // A new block of the same class with the same values and station id.
    virtual NotifyData* Clone() = 0;
    // Destroys the block; answers 1.
    virtual int Delete() = 0;
    virtual int Serialize(SOArchive& archive) = 0;
    virtual long BinarySize() = 0;

  protected:
    NotifyData() = default;
    ~NotifyData() = default;
};
