// The command line of RTCM output.
#include "commands.h"
#include "option_values.h"
#include "rinex_command.h"
#include "rinex_output.h"
#include "rtcm_command.h"

// CLI11 keeps references to the variables bound here and fills them while parsing, so s has to
// outlive the command's parse. The checks run at parse time too, so an out-of-range value is
// refused before any Run method sees it. Times and position are taken as plain text and stay
// unread until Resolve_Rtcm_Settings.
void Add_Rtcm_Content_Options(CLI::App& cmd, Rtcm_Settings& s, const std::string& to_name) {
    rtcm::Options& w = s.writer;
    cmd.add_option("--msm", w.msm, "multiple-signal messages: 4 (default) or 7 (full resolution)")
        ->check(CLI::IsMember({4, 7}));
    cmd.add_flag("--legacy", w.legacy, "legacy 1004 and 1012 instead of MSM, for old rovers");
    // The station ID is a 12-bit field in RTCM 3, hence the limit of 4095. The emptied description
    // keeps CLI11 from adding its own range text to the help, which already names the range.
    cmd.add_option("--station-id", w.station_id, "reference station ID, 0 to 4095 (default 0)")
        ->check(CLI::Range(0, 4095).description(""));
    cmd.add_option("--eph-interval", w.eph_interval_s,
                   "seconds between repeats of every ephemeris, 1 to 86400 (default 60)")
        ->check(option_values::Number(1, 86400, "seconds"));
    cmd.add_option("--station-interval", w.station_interval_s,
                   "seconds between repeats of the station messages, 1 to 3600 (default 10)")
        ->check(option_values::Number(1, 3600, "seconds"));
    cmd.add_option("--position", s.position_text,
                   "antenna reference point X,Y,Z in metres; default the mean of the "
                   "receiver's positions")
        ->type_name("X,Y,Z");
    // Bound to the optional in Rtcm_Settings, not to the writer's field, so that a height of 0 on
    // the command line stays distinct from no height at all.
    cmd.add_option("--antenna-height", s.antenna_height,
                   "antenna height above the marker, -1000 to 1000 m (sent in 1006); default "
                   "the S file's")
        ->check(option_values::Number(-1000, 1000, "metres"));
    cmd.add_option("--antenna", w.antenna, "antenna descriptor of 1033, up to 31 characters")
        ->check(option_values::Header_Text(31));
    cmd.add_option("--antenna-serial", w.antenna_serial,
                   "antenna serial number of 1033, up to 31 characters")
        ->check(option_values::Header_Text(31));
    cmd.add_option("--receiver-serial", w.receiver_serial,
                   "receiver serial number of 1033, up to 31 characters")
        ->check(option_values::Header_Text(31));
    cmd.add_option("--from", s.from_text,
                   std::string("first GPS time sent: ") + option_values::TIME_FORMS)
        ->type_name("TIME");
    cmd.add_option(to_name, s.to_text,
                   "GPS time where sending stops, itself excluded (forms as --from)")
        ->type_name("TIME");
    cmd.add_option("--interval", w.interval_s,
                   "seconds: keep only epochs whose time is a multiple of it, 0.05 to 86400")
        ->check(option_values::Number(option_values::MIN_RINEX_INTERVAL_S, 86400, "seconds"));
    Add_Observable_Options(cmd, w.observables);
}

// Must run before Take_Rtcm_Site_Information, which fills in a height only where this left none.
// On failure s.writer is unchanged, because the results are copied only after all texts were read.
bool Resolve_Rtcm_Settings(Rtcm_Settings& s, std::string& error) {
    // The time window and position read as the RINEX options read them.
    Rinex_Settings rinex;
    rinex.from_text = s.from_text;
    rinex.to_text = s.to_text;
    rinex.position_text = s.position_text;
    if (!Resolve_Rinex_Settings(rinex, error)) return false;
    s.writer.from_gps_s = rinex.writer.from_gps_s;
    s.writer.to_gps_s = rinex.writer.to_gps_s;
    s.writer.position = rinex.writer.header.position;
    if (s.antenna_height) s.writer.antenna_height_m = s.antenna_height;
    return true;
}

// A height already set wins, even 0, since the test asks whether the optional holds a value.
// Without site data or a mean height the field stays unset.
void Take_Rtcm_Site_Information(const rawfiles::Prepared_Input& input, rtcm::Options& writer) {
    if (writer.antenna_height_m || !input.site) return;
    if (const std::optional<double> mean = input.site->Mean_Antenna_Height())
        writer.antenna_height_m = *mean;
}
