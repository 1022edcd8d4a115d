// Construction, reset and the framing constants of the Ashtech decoder.
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

// Puts the Ashtech decoder into its starting state, takes it down again and settles GPS week
// numbers. Construction and later resets share Reset_Data, which returns port letters, request
// clocks and epoch assembly to their unknown values. The week reference survives a reset: it seeds
// gps_week there, and Resolve_Week uses it to place a 10-bit week in the right 1024-week cycle.
const char* const Ashtech::ASHTECH_HEADER_STR = "PASHR,";
const char* const Ashtech::P_L1_L2_HEADER_STR = "MPC,";
const char* const Ashtech::CA_CODE_HEADER_STR = "MCA,";
const char* const Ashtech::POS_HEADER_STR = "PBN,";
const char* const Ashtech::EPH_HEADER_STR = "SNV,";
const char* const Ashtech::ALM_HEADER_STR1 = "ALM,";
const char* const Ashtech::ALM_HEADER_STR2 = "SAL,";
const char* const Ashtech::UTC_HEADER_STR = "ION,";
const char* const Ashtech::GLO_EPH_HEADER_STR = "SNG,";
const char* const Ashtech::GLO_ALM_HEADER_STR = "SAG,";
const char* const Ashtech::RID_HEADER_STR = "RID,";
const char* const Ashtech::PORT_HEADER_STR = "PRT,";
const char* const Ashtech::ACK_HEADER_STR = "ACK*";
const char* const Ashtech::NACK_HEADER_STR = "NAK*";
const char* const Ashtech::SAT_HEADER_STR = "SAT,";
const char* const Ashtech::RID_TEMPLATE = "ZM,30,4PRT,C50,1C00";
const char* const Ashtech::NDV_PREFIX_TEMPLATE = "__ 00000000";
const char* const Ashtech::NDV_SUFFIX_TEMPLATE = "  0114";
const int Ashtech::LEN_RID_SUFFIX = static_cast<int>(std::strlen(Ashtech::RID_TEMPLATE));
const int Ashtech::LEN_NDV_PREFIX = static_cast<int>(std::strlen(Ashtech::NDV_PREFIX_TEMPLATE));
const int Ashtech::LEN_NDV_SUFFIX = static_cast<int>(std::strlen(Ashtech::NDV_SUFFIX_TEMPLATE));

namespace {

constexpr int REPORT_WEEK_BY_RULE = 5202;
const Catalogue_Entry WEEK_REPORTS[] = {
    {REPORT_WEEK_BY_RULE,
     "GPS week {1} taken for the 10-bit week {2}: no week reference set (a reference "
     "sets another)"},
};
const Catalogue_Section week_reports(WEEK_REPORTS, 1);

}  // namespace

// The index is the speed code that Set_Speed and Set_Receiver_Speed send as a digit, so 9600 goes
// out as '5'. Keep the order.
const unsigned long Ashtech::COM_SPEED[10] = {300,  600,   1200,  2400,  4800,
                                              9600, 19200, 38400, 57600, 115200};

Ashtech::Ashtech(char const* const name, Decoder_Number number, bool no_control)
    : GPS_GLONASS_Decoder(name, number, 256), no_receiver_control(no_control) {
    last_epoch_clock = platform::Wall_Now();
    // Reset_Data reads week_reference and frees epoch, so both need valid values before this call.
    Ashtech::Reset_Data();
}

Ashtech::~Ashtech() {
    Stop();
    Set_E_B_File(nullptr, 3600, nullptr);
    // An epoch still being assembled (or held) goes back to the observation server.
    if (epoch) Obs_Server::Free_Obs(epoch);
    // Held epochs are freed here, whereas Reset_Data hands them to Release_Held_Epochs.
    for (EPO_DATA* held : held_epochs) Obs_Server::Free_Obs(held);
}

void Ashtech::Reset_Data() {
    alm_due = utc_due = 0;
    alm_request_clock = eph_request_clock = utc_request_clock = 0;
    rid_request_clock = pos_query_clock = 0;
    pbn_record.raw_count = 0;
    // Week 0 stands for unknown: Receiver_Ready and Get_Almanac test for it.
    gps_week = week_reference >= 0 ? static_cast<uint16_t>(week_reference) : 0;
    week_from_reference = week_reference >= 0;
    pbn_interval_ms = 0;
    pbn_last_ms = 0;
    interval_misses = 0;
    version_number = 0;
    rid_type = 0;
    tow = -1;
    interval_ms = -1;
    last_seq = last_glo_seq = 0xFFFF;
    epoch_time_known = false;
    second_awaited = false;
    last_pos_time = -1.0;
    positions_in_step = 0;
    early_tag = 0xFFFF;
    last_epoch_clock = platform::Wall_Now();
    std::memset(last_obs_time, 0, sizeof last_obs_time);
    std::memset(eph_time, 0, sizeof eph_time);
    std::memset(eph_due, 0, sizeof eph_due);
    // A blank letter means the port is unknown: Get_Port answers 0 and Get_Data refuses to send.
    port_letter = ' ';
    port_speed_code = ' ';
    rtcm_port_letter = ' ';
    header_seen = false;
    if (epoch) Obs_Server::Free_Obs(epoch);
    // Cleared so that the next reset or the destructor does not free it again.
    epoch = nullptr;
    // Complete epochs are not lost to a reset.
    Release_Held_Epochs();
}

bool Ashtech::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || GPS_GLONASS_Decoder::IsInheritedFrom(name);
}

void Ashtech::Set_Week_Reference(int week) {
    // Anything outside 0 to 65535 becomes -1, no reference; the upper limit keeps the cast to
    // uint16_t lossless.
    const int reference = week >= 0 && week <= 0xFFFF ? week : -1;
    week_reference = reference;
    // A week that only came from an earlier reference follows the new one (or
    // goes back to unknown); a week taught by an ephemeris stays.
    if (gps_week == 0 || week_from_reference) {
        gps_week = reference >= 0 ? static_cast<uint16_t>(reference) : 0;
        week_from_reference = reference >= 0;
    }
}

unsigned Ashtech::Resolve_Week(unsigned week) const {
    const long ref = week_reference;
    if (ref < 0) {
        // Without a reference, 100 becomes 1124 while 900 stays 900.
        const unsigned taken = week < 800 ? week + 1024 : week;
        // A 10-bit week read by the rule alone may be 1024 weeks off: say once
        // which week was taken.
        if (week < 1024 && !week_rule_reported.exchange(true))
            Report_At(__LINE__).Print_Out(2, 55, CST(REPORT_WEEK_BY_RULE, taken, week));
        return taken;
    }
    // Picks the week nearest the reference: with reference 2050, week 1020 first gives 3068, which
    // is 1018 ahead, so it drops to 2044.
    long candidate = ref - ref % 1024 + static_cast<long>(week % 1024);
    if (candidate - ref > 512) candidate -= 1024;
    if (ref - candidate > 512) candidate += 1024;
    // Near week zero the nearest cycle can be negative: reference 10 and week 1000 give -24, which
    // returns to 1000.
    if (candidate < 0) candidate += 1024;
    return static_cast<unsigned>(candidate);
}

// The factor 10000 is ten bits per character times 1000 ms: 350000 at 9600 baud with margin 50
// gives 86 ms.
unsigned long Ashtech::Line_Wait_Ms(unsigned long chars_times_10000, unsigned long speed,
                                    unsigned long margin) {
    // Set_Speed can pass 0, which would otherwise divide by zero.
    if (speed == 0) speed = 9600;
    return chars_times_10000 / speed + margin;
}
