// The host's blocks that carry one kernel record each. A block copies the
// record it is built from (a null record gives a zeroed one), so the record
// may be freed right after construction.
#pragma once

#include <cstdint>

#include "adaptors/blocks/block_common.h"
#include "contracts/blocks/a_record_blocks.h"

template <class Derived, class Interface, class R>
class Record_Block : public Block_Common<Interface> {
  public:
    const R& Record() const override { return record_; }
    NotifyData* Clone() override { return this->Cloned(new Derived(&record_)); }
    // No time of their own unless the class says otherwise.
    double Sec() const override { return Seconds_Of_Week(RSec()); }
    double RSec() const override { return 0.0; }

  protected:
    // The name given here is never used: the most derived class names the block.
    explicit Record_Block(const R* record)
        : RefCount("Record_Block"),
          Block_Common<Interface>(Block_Defaults{}),
          record_(record ? *record : R{}) {}
    ~Record_Block() override = default;

  private:
    R record_;
};

class RawAlmBlock : public Record_Block<RawAlmBlock, ARawAlmBlock, almanac> {
  public:
    explicit RawAlmBlock(const almanac* record);

  private:
    ~RawAlmBlock() override = default;
};

class RawEphBlock : public Record_Block<RawEphBlock, ARawEphBlock, KeplerData> {
  public:
    explicit RawEphBlock(const KeplerData* record);

  private:
    ~RawEphBlock() override = default;
};

class RawEphGloBlock : public Record_Block<RawEphGloBlock, ARawEphGloBlock, GlonassEph> {
  public:
    explicit RawEphGloBlock(const GlonassEph* record);

  private:
    ~RawEphGloBlock() override = default;
};

// RSec: the record's time stamp, an unsigned 32-bit count of seconds.
class IonoRawBlock : public Record_Block<IonoRawBlock, AIonoRawBlock, IONOT> {
  public:
    explicit IonoRawBlock(const IONOT* record);
    double RSec() const override {
        return static_cast<double>(static_cast<std::uint32_t>(Record().time));
    }

  private:
    ~IonoRawBlock() override = default;
};

// RSec: the record's time stamp, as for the ionosphere block.
class UTCTimeBlock : public Record_Block<UTCTimeBlock, AUTCTimeBlock, UTCT> {
  public:
    explicit UTCTimeBlock(const UTCT* record);
    double RSec() const override {
        return static_cast<double>(static_cast<std::uint32_t>(Record().time));
    }

  private:
    ~UTCTimeBlock() override = default;
};

// RSec: the record's time.
class VoltageBlock : public Record_Block<VoltageBlock, AVoltageBlock, Voltage_Data> {
  public:
    explicit VoltageBlock(const Voltage_Data* record);
    double RSec() const override { return Record().time; }

  private:
    ~VoltageBlock() override = default;
};
