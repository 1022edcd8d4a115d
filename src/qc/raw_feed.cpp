/*
 * Turns decoder epochs into session epochs, dropping those without a position or not later than
 * the last one accepted.
 */
#include "qc/raw_feed.h"

#include <cstring>
#include <string>

namespace qc {

namespace {
// A fixed-size text field, up to its first NUL.
template <std::size_t N>
std::string Text_Of(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
}  // namespace

void Raw_Feed::Raw_Epoch_Closed(const Raw_Epoch& epoch) {
    // Returning before last_time_ is set keeps an epoch without a position from holding back later
    // ones.
    if (!epoch.position) return;
    if (has_last_ && epoch.gps_seconds <= last_time_) return;
    has_last_ = true;
    last_time_ = epoch.gps_seconds;
    converter_.Convert(epoch, converted_);
    session_.Add_Epoch(converted_, &epoch);
}

void Raw_Feed::Raw_Identification(const Raw_Identity& id) {
    session_.Set_Identity(Text_Of(id.model), Text_Of(id.board), Text_Of(id.firmware));
}

}  // namespace qc
