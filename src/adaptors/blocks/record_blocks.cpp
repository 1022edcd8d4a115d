/*
 * Constructs the blocks that carry a kernel record: each constructor names its block through the
 * virtual base RefCount, which the most derived class has to initialise, and leaves the copying to
 * Record_Block.
 */
#include "adaptors/blocks/record_blocks.h"

RawAlmBlock::RawAlmBlock(const almanac* record) : RefCount("RawAlmBlock"), Record_Block(record) {}

RawEphBlock::RawEphBlock(const KeplerData* record)
    : RefCount("RawEphBlock"), Record_Block(record) {}

RawEphGloBlock::RawEphGloBlock(const GlonassEph* record)
    : RefCount("RawEphGloBlock"), Record_Block(record) {}

IonoRawBlock::IonoRawBlock(const IONOT* record) : RefCount("IonoRawBlock"), Record_Block(record) {}

UTCTimeBlock::UTCTimeBlock(const UTCT* record) : RefCount("UTCTimeBlock"), Record_Block(record) {}

VoltageBlock::VoltageBlock(const Voltage_Data* record)
    : RefCount("VoltageBlock"), Record_Block(record) {}
