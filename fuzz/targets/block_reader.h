// Reads every value of a data block through the interfaces a host has (the
// posted view and the block's abstract interface), as a host in another
// binary would.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "contracts/blocks/a_sensor_blocks.h"
#include "contracts/blocks/a_waas_data.h"
#include "fuzz_support.h"

namespace fuzz_targets {

inline void Read_Common(ADataBlock& b) {
    fuzz_support::Sink().Take(b.Sec());
    fuzz_support::Sink().Take(b.RSec());
    fuzz_support::Sink().Take(b.GetStatus());
    fuzz_support::Sink().Take(b.GetStationID());
    fuzz_support::Sink().Take(b.BinarySize());
}

inline void Read_Text(const CString& text) {
    fuzz_support::Check(text.GetLength() >= 0, "text length");
    fuzz_support::Sink().Take(text.Str());
    fuzz_support::Sink().Take(text.GetString());
}

inline void Read_Waas(AWAASData& w) {
    auto& sink = fuzz_support::Sink();
    sink.Take(w.Sat());
    sink.Take(w.Message());
    sink.Take(w.Working());
    const int n = w.NumSat();
    fuzz_support::Check(n >= 0 && n <= AWAASData::MAX_CORRECTIONS, "WAAS corrections", n);
    // One past each end as well: outside, the accessors answer -1.
    for (int i = -1; i <= n; ++i) {
        sink.Take(w.Prc(i));
        sink.Take(w.Udre(i));
        sink.Take(w.Id(i));
        sink.Take(w.DegF(i));
    }
    for (int k = -1; k <= AWAASData::BLOCKS; ++k) sink.Take(w.GetDelay(k));
}

// Any block of the sensor and WAAS kinds; answers whether it knew the kind.
inline bool Read_Block(Posted_Block& posted) {
    ADataBlock* b = posted.Data_Block();
    fuzz_support::Check(b != nullptr, "block without its data interface");
    Read_Common(*b);
    switch (posted.Kind()) {
        case Block_Kind::Met_Tilt: {
            auto& m = static_cast<AMetTiltData&>(*b);
            Read_Text(m.First_Text());
            Read_Text(m.Second_Text());
            return true;
        }
        case Block_Kind::Weather: {
            auto& w = static_cast<AWeatherData&>(*b);
            fuzz_support::Sink().Take(w.Rtime());
            fuzz_support::Sink().Take(w.Temperatur());
            fuzz_support::Sink().Take(w.Humidity());
            fuzz_support::Sink().Take(w.Pressure());
            return true;
        }
        case Block_Kind::Tilt: {
            auto& t = static_cast<ATiltData&>(*b);
            fuzz_support::Sink().Take(t.Tilt_X_EastWest());
            fuzz_support::Sink().Take(t.Tilt_Y_NorthSouth());
            return true;
        }
        case Block_Kind::Waas:
            Read_Waas(static_cast<AWAASData&>(*b));
            return true;
        default:
            return false;
    }
}

}  // namespace fuzz_targets
