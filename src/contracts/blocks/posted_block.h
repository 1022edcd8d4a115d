// The view of a data block that a host starts from.
//
// The first parameter of WM_DATA_BLOCK points at a Posted_Block: a host reads
// it as reinterpret_cast<Posted_Block*>(wparam), asks for the block's kind
// and reaches the block's data through Data_Block() (and Obs_Block() for
// observation blocks). Every block object begins with a Posted_Block part, so
// the pointer the module posts is the block object's own address.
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
    virtual Block_Kind Kind() const = 0;
    // The block's common operations (never null).
    virtual ADataBlock* Data_Block() = 0;
    // The observation interface, null for every other kind.
    virtual ARawObsBlock* Obs_Block() = 0;

  protected:
    Posted_Block() = default;
    Posted_Block(const Posted_Block&) = default;
    Posted_Block& operator=(const Posted_Block&) = default;
    virtual ~Posted_Block() = default;
};

// The leading part of a block class whose interface does not begin the
// object (one with virtual interface bases): it puts a Posted_Block at the
// object's start. The block class overrides the three operations.
class Posted_Block_Base : public Posted_Block {
  protected:
    Posted_Block_Base() = default;
    ~Posted_Block_Base() override = default;
};
