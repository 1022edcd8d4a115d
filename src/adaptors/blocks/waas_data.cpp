/*
 * Builds a WAAS block with empty correction slots, which Add then fills in parallel arrays.
 */
#include "adaptors/blocks/waas_data.h"

WAASData::WAASData(double time, int satellite, const double* block_times)
    : RefCount("WAASData"),
      Block_Common(Block_Defaults{DEFAULT_STATUS, DEFAULT_STATION_ID, true}),
      time_(time),
      satellite_(satellite) {
    corrections_.fill(-1.0);
    ids_.fill(-1);
    udrei_.fill(-1);
    degradation_.fill(-1);
    for (int b = 0; b < BLOCKS; ++b) block_times_[b] = block_times ? block_times[b] : -1.0;
}

NotifyData* WAASData::Clone() {
    // Only these three values pass through the constructor; any other member has to be copied
    // below.
    auto* copy = new WAASData(time_, satellite_, block_times_.data());
    copy->message_ = message_;
    copy->working_ = working_;
    copy->count_ = count_;
    copy->corrections_ = corrections_;
    copy->ids_ = ids_;
    copy->udrei_ = udrei_;
    copy->degradation_ = degradation_;
    return Cloned(copy);
}

double WAASData::GetDelay(int k) const {
    // For k = 13 to 25 the second block time counts: time_ 1000 and block time 994 give 6.
    const int block = k < 13 ? 0 : k < 26 ? 1 : k < 39 ? 2 : 3;
    return time_ - block_times_[block];
}

void WAASData::Add(int id, int udrei, double correction, int degradation) {
    if (count_ >= MAX_CORRECTIONS) return;
    ids_[count_] = id;
    udrei_[count_] = udrei;
    corrections_[count_] = correction;
    degradation_[count_] = degradation;
    // Raised last, because the four writes above share the old count as index.
    ++count_;
}
