/*
 * Finds the time of a posted block by its kind, casting the data block to the class that belongs
 * to that kind and reading its time. Observations, positions and ephemerides carry a week and
 * seconds, which are joined into one count; the other listed kinds give their stored value
 * unchanged. The casts are unchecked, so a block's kind and its data class have to agree.
 */
#include "record_time.h"

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/a_record_blocks.h"
#include "contracts/blocks/a_sensor_blocks.h"
#include "contracts/blocks/a_waas_data.h"
#include "contracts/blocks/posted_block.h"

namespace {
// A double, so that the products below are computed in floating point; in 32-bit int they would
// overflow from week 3551 on.
constexpr double WEEK = 604800.0;
}

double Record_Time(Posted_Block& block) {
    ADataBlock* data = block.Data_Block();
    switch (block.Kind()) {
        case Block_Kind::Observation:
            if (ARawObsBlock* obs = block.Obs_Block()) return obs->GetWeek() * WEEK + obs->GetSec();
            return 0.0;
        case Block_Kind::Position: {
            auto* p = static_cast<APositionBlock*>(data);
            return p->Week() * WEEK + p->Sec();
        }
        case Block_Kind::Ephemeris: {
            const KeplerData& r = static_cast<ARawEphBlock*>(data)->Record();
            // Week 2000 with tow 7200 gives 1209600000 + 7200 = 1209607200.
            return r.week * WEEK + r.tow;
        }
        case Block_Kind::Glonass_Ephemeris:
            return static_cast<ARawEphGloBlock*>(data)->Record().trecv;
        case Block_Kind::Almanac:
            return static_cast<ARawAlmBlock*>(data)->Record().trecv;
        case Block_Kind::Ionosphere:
            return static_cast<AIonoRawBlock*>(data)->Record().time;
        case Block_Kind::Utc:
            return static_cast<AUTCTimeBlock*>(data)->Record().time;
        case Block_Kind::Voltage:
            return static_cast<AVoltageBlock*>(data)->Record().time;
        case Block_Kind::Met_Tilt:
            return static_cast<AMetTiltData*>(data)->RSec();
        case Block_Kind::Weather:
            return static_cast<AWeatherData*>(data)->Rtime();
        case Block_Kind::Tilt:
            return static_cast<ATiltData*>(data)->RSec();
        case Block_Kind::Waas:
            return static_cast<AWAASData*>(data)->RSec();
    }
    // Kinds without a case above end here and count as having no time.
    return 0.0;
}
