/*
 * Builds the sensor block from texts taken by value and moved in; a clone keeps the station id but
 * starts with the default status.
 */
#include "adaptors/blocks/met_tilt_data.h"

#include <utility>

MetTiltData::MetTiltData(double rtime, CString first, CString second)
    : RefCount("MetTiltData"),
      Block_Common(Block_Defaults{}),
      rtime_(rtime),
      first_(std::move(first)),
      second_(std::move(second)) {}

NotifyData* MetTiltData::Clone() {
    return Cloned(new MetTiltData(rtime_, first_, second_));
}
