// A host's outlet for the decoded records of one decoder instance, in place
// of the data blocks posted to its window: for a host that writes every
// record out itself and needs no block objects (the program's own JSON lines
// and text output). Attached through Ashtech_Controls::Set_Record_Outlet
// before Connect; while one is attached the instance's adaptors post no
// blocks to the target.
//
// The calls come on the thread that runs the decoder's stream reader, in the
// order the blocks would have been posted. The observation epoch and the
// position are valid during the call only; a block handed over is the host's
// from then on (Release ends it).
#pragma once

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/obs_epoch.h"
#include "contracts/blocks/posted_block.h"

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
    // Every other record (navigation, sensors, WAAS) as its block.
    virtual void Other_Record(Posted_Block* block) = 0;

  protected:
    ~Record_Outlet() = default;
};
