// A host's outlet for the decoded records of one decoder instance, in place
// of the data blocks posted to its window: for a host that writes every
// record out itself and needs no block objects (the program's own JSON lines
// and text output). Attached through Ashtech_Controls::Set_Record_Outlet
// before Connect; while one is attached the instance's adaptors post no
// blocks to the target.
//
// The calls come on the thread that runs the decoder's stream reader, in the
// order the blocks would have been posted. The records are valid during the
// call only (each as its block would hold it); a block handed over is the
// host's from then on (Release ends it).
#pragma once

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/obs_epoch.h"
#include "contracts/blocks/posted_block.h"
#include "platform/kernel/records.h"

// A position as the position block holds it for a host.
struct Position_Fix {
    int week = 0;
    double sec = 0.0;  // seconds into the week
    double xyz[3] = {};
    APositionBlock::Details details;
};

class Record_Outlet {
  public:
    virtual void Observation_Epoch(const Obs_Epoch& epoch) = 0;
    virtual void Position(const Position_Fix& fix) = 0;
    // The navigation records (the almanac's clock terms in seconds, its
    // week in full, as the almanac block has them).
    virtual void Ephemeris(const KeplerData& record) = 0;
    virtual void Glonass_Ephemeris(const GlonassEph& record) = 0;
    virtual void Almanac(const almanac& record) = 0;
    virtual void Ionosphere(const IONOT& record) = 0;
    virtual void Utc(const UTCT& record) = 0;
    // Every other record (sensors, WAAS) as its block.
    virtual void Other_Record(Posted_Block* block) = 0;

  protected:
    ~Record_Outlet() = default;
};
