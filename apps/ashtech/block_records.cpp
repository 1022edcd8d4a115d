/*
 * Copies what a block's interface reports into plain records for the output. Epoch_Of settles the
 * list of observation types first, because each satellite's signals are then stored in the order
 * of that list.
 */
#include "block_records.h"

#include <algorithm>

#include "contracts/blocks/a_raw_obs_block.h"

namespace block_records {

Obs_Epoch Epoch_Of(const ARawObsBlock& b) {
    Obs_Epoch e;
    e.sec = b.GetSec();
    e.week = b.GetWeek();
    e.type4 = b.GetEpochType4();
    e.type7 = b.GetEpochType7();
    e.type8 = b.GetEpochType8();
    e.type6 = b.GetEpochType6();
    e.decoder_flag = b.GetDecoderFlag();
    int types[Obs_Epoch::MAX_OBS_TYPES] = {};
    // The record's arrays have fixed sizes, so this count and the satellite count below are
    // clamped before they bound a loop: a negative count becomes 0 and surplus entries are
    // dropped.
    const int type_count = std::clamp(b.GetNumObsTypes(), 0, Obs_Epoch::MAX_OBS_TYPES);
    for (int k = 0; k < type_count; ++k) types[k] = b.GetObsType(k);
    e.Set_Types(type_count, types);
    e.sat_count = std::clamp(b.GetNumSat(), 0, Obs_Epoch::MAX_SATELLITES);
    for (int s = 0; s < e.sat_count; ++s) {
        Obs_Epoch::Satellite& sat = e.sats[s];
        sat.number = b.GetSvNumber(s);
        sat.type3 = b.GetSvType3(s);
        sat.elevation = b.GetElevation(s);
        sat.azimuth = b.GetAzimuth(s);
        sat.channel = b.GetChannel(s);
        for (int k = 0; k < type_count; ++k) {
            // The block is asked by type value but the record is filled by position: with types
            // {4, 7}, type 7 lands in signals[1].
            const int t = types[k];
            sat.signals[k] =
                Obs_Epoch::Signal{b.GetFlag(s, t), b.GetSignalStrength(s, t), b.GetCode(s, t),
                                  b.GetPhase(s, t), b.GetDoppler(s, t)};
        }
    }
    return e;
}

Position_Fix Fix_Of(const APositionBlock& p) {
    Position_Fix fix;
    fix.week = p.Week();
    fix.sec = p.Sec();
    const double* xyz = p.Pos();
    std::copy(xyz, xyz + 3, fix.xyz);
    fix.details = p.Position_Details();
    return fix;
}

}  // namespace block_records
