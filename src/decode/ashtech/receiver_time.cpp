// The GPS time of each observation epoch, rebuilt from the messages'
// sequence tags (0.05 s units within the half hour) and the receiver time
// already known; the tags of GLONASS satellites count in UTC and are moved to
// the GPS time scale first.
#include <cstdint>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

namespace {

constexpr double TAG_UNIT = 0.05;  // seconds per sequence tag unit
constexpr int HALF_HOUR = 1800;    // seconds
constexpr int TAGS_PER_HALF_HOUR = 36000;
constexpr double WEEK = 604800.0;
constexpr double AGEING_LIMIT = 840.0;  // wall-clock seconds without a new tag
constexpr double UTC_REQUEST_PAUSE = 40.0;
constexpr uint32_t AFTER_LEAP_WINDOW = 21600;  // six hours
constexpr uint16_t NO_TAG = 0xFFFF;

constexpr int REPORT_TAG_BEFORE_POSITION = 5204;
const Catalogue_Entry TAG_REPORTS[] = {
    {REPORT_TAG_BEFORE_POSITION,
     "Observations with tag {1} dropped: their time {2} s is before the last position at {3} s"},
};
const Catalogue_Section tag_reports(TAG_REPORTS, 1);

}  // namespace

bool Ashtech::CalculateRecTime(unsigned short seq, unsigned char left) {
    if (!Tag_In_Range(seq)) return false;
    if (week_from_reference && gps_week != 0 && tow < 0) return Start_Awaiting_Second(seq, left);
    if (gps_week == 0 || tow < 0) {
        if (seq != last_seq) Report_At(__LINE__).Print_Out(2, 55, CST(239, CST(513)));
        last_seq = seq;
        epoch_time_known = false;
        last_epoch_clock = platform::Wall_Now();
        return false;
    }
    // The wall clock matters only for the ageing of a receiver under control;
    // decoding a recording reads it for no message.
    const std::time_t now = no_receiver_control ? last_epoch_clock : platform::Wall_Now();

    double t;
    if (seq == last_seq && epoch_time_known) {
        t = epoch_time;
    } else {
        if (!no_receiver_control &&
            platform::Seconds_Between(now, last_epoch_clock) >= AGEING_LIMIT) {
            gps_week = 0;
            tow = -1;
            epoch_time_known = false;
            last_epoch_clock = now;
            Report_At(__LINE__).Print_Out(2, 55, CST(239, CST(513)));
            return false;
        }
        const int seconds = tow;
        int base = seconds / HALF_HOUR * HALF_HOUR;
        // A smaller tag starts a new half hour, unless the receiver second has
        // already moved into it (a position message of an epoch whose
        // observations were lost, or positions faster than observations).
        if (last_seq != NO_TAG && last_seq > seq && base + seq * TAG_UNIT < seconds)
            base += HALF_HOUR;
        t = base + seq * TAG_UNIT;
        uint16_t week = gps_week;
        if (t >= WEEK) {
            t -= WEEK;
            week = static_cast<uint16_t>(week + 1);
        }
        // Observations come after the position of the epoch before them: a
        // tag that lands before the last position is a corrupted one.
        if (last_pos_time >= 0.0 && week * WEEK + t < last_pos_time) {
            if (seq != early_tag)
                Report_At(__LINE__).Print_Out(
                    2, 47, CST(REPORT_TAG_BEFORE_POSITION, seq, t, last_pos_time - week * WEEK));
            early_tag = seq;
            return false;
        }
        if (!no_receiver_control) last_epoch_clock = now;
        last_seq = seq;
        gps_week = week;
        if (leap_seconds_future != leap_seconds && leap_week <= gps_week && leap_time <= t &&
            t >= 0.0) {
            Get_UTC_IONO();
            Report_At(__LINE__).Print_Out(0, 0, CST(273, leap_seconds, leap_seconds_future));
            leap_seconds = leap_seconds_future;
        }
        tow = static_cast<int>(t + 0.01);
        epoch_time_known = true;
    }
    return Assemble_At(t, left);
}

bool Ashtech::Start_Awaiting_Second(unsigned short seq, unsigned char left) {
    // The week is known: the position that closes this epoch gives its half
    // hour (Place_Awaiting_Epochs); until then it has the time within it.
    last_seq = seq;
    epoch_time_known = false;
    second_awaited = true;
    return Assemble_At(seq * TAG_UNIT, left);
}

bool Ashtech::Assemble_At(double t, unsigned char left) {
    if (t != epoch_time) {
        if (epoch) {
            CheckForSend(true);
            Report_At(__LINE__).Print_Out(2, 47, CST(210, t, epoch_time));
        }
        epoch_time = t;
    }

    if (!epoch) {
        Release_Unsuspected_Epochs();
        epoch = Malloc_Obs(left + 1);
        if (!epoch) {
            msgs_expected = 0;
            return false;
        }
        sat_count = 0;
        entry_prns = 0;
        epoch_read = Obs_Server::IsConnected();
        msgs_expected = left;
        epoch->StoreGPSTime(Gps_Time(gps_week, t));
        return true;
    }
    --msgs_expected;
    if (msgs_expected != left) {
        Report_At(__LINE__).Print_Out(2, 47, CST(211, left + 1, msgs_expected));
        msgs_expected = left;
    }
    return true;
}

bool Ashtech::CorrectUTCOffset(unsigned short& seq) {
    if (!Tag_In_Range(seq)) return false;
    if (leap_seconds == 0) {
        if (platform::Seconds_Between(platform::Wall_Now(), utc_request_clock) > UTC_REQUEST_PAUSE)
            Get_UTC_IONO();
        if (seq != utc_missing_seq) {
            Report_At(__LINE__).Print_Out(2, 57, CST(264, CA_CODE_HEADER_STR));
            utc_missing_seq = seq;
        }
        return false;
    }
    int64_t shifted =
        (static_cast<int64_t>(seq) + 20 * static_cast<int64_t>(leap_seconds)) % TAGS_PER_HALF_HOUR;
    if (shifted < 0) shifted += TAGS_PER_HALF_HOUR;
    seq = static_cast<unsigned short>(shifted);

    const uint32_t seconds = static_cast<uint32_t>(static_cast<int>(tow));
    // Only a tag whose time is known can stand in for the GLONASS one.
    if (seq != last_seq && epoch_time_known && leap_week == gps_week && leap_time <= seconds &&
        seconds < leap_time + AFTER_LEAP_WINDOW) {
        seq = last_seq;
        if (last_glo_seq != last_seq) Report_At(__LINE__).Print_Out(2, 48, CST(289));
    }
    last_glo_seq = seq;
    return true;
}
