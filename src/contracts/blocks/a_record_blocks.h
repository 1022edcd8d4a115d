// Blocks that carry one kernel record each: almanacs, ephemerides,
// ionosphere and UTC parameters, supply voltages. Each holds its own copy of
// the record it was built from.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "platform/kernel/records.h"

class ARawAlmBlock : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Almanac; }
    // The reference leads to the block's own copy, so it is valid only until Release or Delete
    // ends the block; a reader that needs the values longer must copy them.
    virtual const almanac& Record() const = 0;

  protected:
    ~ARawAlmBlock() = default;
};

class ARawEphBlock : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Ephemeris; }
    virtual const KeplerData& Record() const = 0;

  protected:
    ~ARawEphBlock() = default;
};

class ARawEphGloBlock : public ADataBlock {
  public:
    // Differs from Ephemeris because Record gives a GlonassEph here and a KeplerData there; check
    // the kind before choosing the interface to cast to.
    Block_Kind Kind() const override { return Block_Kind::Glonass_Ephemeris; }
    virtual const GlonassEph& Record() const = 0;

  protected:
    ~ARawEphGloBlock() = default;
};

class AIonoRawBlock : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Ionosphere; }
    virtual const IONOT& Record() const = 0;

  protected:
    ~AIonoRawBlock() = default;
};

class AUTCTimeBlock : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Utc; }
    virtual const UTCT& Record() const = 0;

  protected:
    ~AUTCTimeBlock() = default;
};

class AVoltageBlock : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Voltage; }
    virtual const Voltage_Data& Record() const = 0;

  protected:
    // Protected and not virtual, as in the classes above: a delete through the interface does not
    // compile, and the block is ended by Release or Delete.
    ~AVoltageBlock() = default;
};
