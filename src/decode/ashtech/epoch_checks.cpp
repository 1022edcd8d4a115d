// Checks that keep corrupted messages whose checksum happens to agree from
// moving the receiver time: tags beyond the half hour, positions outside the
// week, and epochs that the position message closing them contradicts.
#include <cmath>
#include <cstdint>

#include "decode/ashtech/ashtech.h"

namespace {

constexpr double WEEK = 604800.0;
constexpr double HALF_HOUR = 1800.0;
constexpr double TAG_UNIT = 0.05;
constexpr int TAGS_PER_HALF_HOUR = 36000;
// Less than half a tag unit: a position to the millisecond matches the tag
// nearest to it, and a different tag is at least a whole unit away.
constexpr double SAME_TIME = TAG_UNIT / 2;  // seconds
constexpr size_t MAX_HELD = 64;             // epochs waiting for a position
constexpr int IN_STEP = 3;                  // epochs in a row that matched their position

constexpr int REPORT_POSITION_OUT_OF_WEEK = 5203;
constexpr int REPORT_EPOCH_AFTER_POSITION = 5205;
constexpr int REPORT_EPOCH_MOVED = 5206;
constexpr int REPORT_TAG_OUT_OF_RANGE = 5207;
const Catalogue_Entry CHECK_REPORTS[] = {
    {REPORT_POSITION_OUT_OF_WEEK, "Position with time {1} ms ignored: not within a week"},
    {REPORT_EPOCH_AFTER_POSITION,
     "Epoch at {1} s dropped: the position after it is at {2} s (wrong sequence tag)"},
    {REPORT_EPOCH_MOVED, "Epoch at {1} s moved to {2} s, the time of the position that closes it"},
    {REPORT_TAG_OUT_OF_RANGE, "Observation with sequence tag {1} dropped: tags end at 35999"},
};
const Catalogue_Section check_reports(CHECK_REPORTS, 4);

}  // namespace

bool Ashtech::Tag_In_Range(unsigned short seq) {
    if (seq < TAGS_PER_HALF_HOUR) return true;
    Report_At(__LINE__).Print_Out(2, 48, CST(REPORT_TAG_OUT_OF_RANGE, static_cast<int>(seq)));
    return false;
}

bool Ashtech::Position_Time_In_Week(int32_t time_ms) const {
    if (time_ms >= 0 && time_ms < static_cast<int64_t>(WEEK) * 1000) return true;
    Report_At(__LINE__).Print_Out(2, 48, CST(REPORT_POSITION_OUT_OF_WEEK, time_ms));
    return false;
}

void Ashtech::Hold_Epoch(EPO_DATA* finished, bool cut_short) {
    if (!held_cut_short && !cut_short) Release_Held_Epochs();
    held_epochs.push_back(finished);
    held_cut_short = held_cut_short || cut_short;
    // Without a position for long, the epochs go as they are.
    if (held_epochs.size() > MAX_HELD) Release_Held_Epochs();
}

void Ashtech::Release_Held_Epochs() {
    held_cut_short = false;
    if (held_epochs.empty()) return;
    // Taken out of the list before they go (a client may hold the next one
    // while it takes this), into storage that is kept from call to call.
    std::vector<EPO_DATA*> going;
    going.swap(releasing_epochs);
    going.swap(held_epochs);
    if (second_awaited) {
        // No position came to give them their half hour.
        Report_At(__LINE__).Print_Out(2, 55, CST(239, CST(513)));
        for (EPO_DATA* e : going) Obs_Server::Free_Obs(e);
    } else {
        for (EPO_DATA* e : going) Send_Obs(e);
    }
    going.clear();
    if (releasing_epochs.capacity() < going.capacity()) going.swap(releasing_epochs);
}

template <typename Keep>
void Ashtech::Keep_Held_Epochs(Keep&& keep) {
    // In place, in order.
    size_t kept = 0;
    for (EPO_DATA* e : held_epochs) {
        if (keep(e))
            held_epochs[kept++] = e;
        else
            Obs_Server::Free_Obs(e);
    }
    held_epochs.resize(kept);
}

void Ashtech::Drop_Open_Epoch() {
    Obs_Server::Free_Obs(epoch);
    epoch = nullptr;
    msgs_expected = 0;
}

void Ashtech::Place_Awaiting_Epochs(double seconds_of_week) {
    second_awaited = false;
    const double base = std::floor(seconds_of_week / HALF_HOUR) * HALF_HOUR;
    // The half hour of the position, or the one before for a tag beyond it.
    auto placed = [&](EPO_DATA* e) {
        double t = base + e->ReadGPSTime().Seconds();
        if (t > seconds_of_week + SAME_TIME) t -= HALF_HOUR;
        if (t < 0.0) return false;  // in the week before: its week is not known
        e->StoreGPSTime(Gps_Time(gps_week, t));
        return true;
    };
    Keep_Held_Epochs(placed);
    if (!epoch) return;
    if (placed(epoch))
        epoch_time = epoch->ReadGPSTime().Seconds();
    else
        Drop_Open_Epoch();
}

void Ashtech::Release_Unsuspected_Epochs() {
    // With a position after every epoch, each waits for its own; two epochs
    // without one between them end that.
    if (positions_in_step >= IN_STEP && held_epochs.size() >= 2) positions_in_step = 0;
    if (held_cut_short || positions_in_step >= IN_STEP) return;
    // An epoch that goes without a position of its own: not in step.
    if (!held_epochs.empty()) positions_in_step = 0;
    Release_Held_Epochs();
}

void Ashtech::Close_Epochs_At(double g, double seconds_of_week) {
    // An epoch later than the position that follows it carries a wrong tag,
    // unless it differs by whole half hours: then its tag was right and its
    // half hour was taken from a receiver second that a wrong tag had moved
    // or that a gap in the stream had left behind.
    bool contradicted = false;
    bool matched = false;
    const bool pending = !held_epochs.empty() || epoch;
    auto keep = [&](EPO_DATA* e) {
        const Gps_Time time = e->ReadGPSTime();
        const double t = time.secondsSinceGPS();
        const double excess = t - g;
        if (std::fabs(excess) <= SAME_TIME) {
            matched = true;
            return true;
        }
        const double halves = std::round(excess / HALF_HOUR);
        const bool whole_half_hours =
            halves != 0.0 && std::fabs(excess - halves * HALF_HOUR) < SAME_TIME;
        // Earlier by anything else: an epoch whose own position is missing,
        // unless positions follow every epoch and this one, a single
        // message, matches neither the position before it nor the one after.
        if (excess < 0.0 && !whole_half_hours) {
            const bool lone_between = positions_in_step >= IN_STEP && e->ReadUint8Epo(1) == 1 &&
                                      std::fabs(t - last_pos_time) > SAME_TIME;
            if (!lone_between) return true;
        }
        contradicted = true;
        if (whole_half_hours) {
            Report_At(__LINE__).Print_Out(2, 47,
                                          CST(REPORT_EPOCH_MOVED, time.Seconds(), seconds_of_week));
            e->StoreGPSTime(Gps_Time(gps_week, seconds_of_week));
            return true;
        }
        Report_At(__LINE__).Print_Out(
            2, 47, CST(REPORT_EPOCH_AFTER_POSITION, time.Seconds(), seconds_of_week));
        return false;
    };
    Keep_Held_Epochs(keep);
    Release_Held_Epochs();
    const bool closed_contradicted = contradicted;
    contradicted = false;
    if (epoch && !keep(epoch)) Drop_Open_Epoch();
    // Whether positions come at the rate of the epochs.
    if (matched)
        ++positions_in_step;
    else if (pending)
        positions_in_step = 0;
    if (epoch) {
        if (contradicted) epoch_time = seconds_of_week;  // the open epoch was moved
    } else if (contradicted || closed_contradicted) {
        // The next tag counts from this position, not from the wrong one.
        const long tag = std::lround(std::fmod(seconds_of_week, HALF_HOUR) / TAG_UNIT);
        last_seq = static_cast<uint16_t>(tag % TAGS_PER_HALF_HOUR);
        epoch_time_known = false;
    }
}
