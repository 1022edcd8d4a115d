// The view of a data block that a host starts from.
//
// The first parameter of WM_DATA_BLOCK points at a Posted_Block: a host reads
// it as reinterpret_cast<Posted_Block*>(wparam), asks for the block's kind
// and reaches the block's data through Data_Block() (and Obs_Block() for
// observation blocks). Posted_Block is an empty base at the start of every
// block's ADataBlock part, and that part begins the block object (for the
// observation block as its primary virtual base), so the pointer the module
// posts is the block object's own address and its ADataBlock address alike:
// a host that reads the parameter as ADataBlock* finds Release in slot 4.
#pragma once

class ADataBlock;
class ARawObsBlock;

enum class Block_Kind {
    Observation,
    Position,
    Almanac,
    Ephemeris,
    Glonass_Ephemeris,
    Ionosphere,
    Utc,
    Voltage,
    Met_Tilt,
    Tilt,
    Weather,
    Waas,
};

class Posted_Block {
  public:
    Block_Kind Kind() const;
    // The block's common operations (never null).
    ADataBlock* Data_Block();
    const ADataBlock* Data_Block() const;
    // The observation interface, null for every other kind.
    ARawObsBlock* Obs_Block();

  protected:
    Posted_Block() = default;
    Posted_Block(const Posted_Block&) = default;
    Posted_Block& operator=(const Posted_Block&) = default;
    ~Posted_Block() = default;
};

// The inline definitions above need the complete ADataBlock.
#include "contracts/blocks/a_data_block.h"
