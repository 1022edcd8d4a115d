// The command line of RTCM output.
#include "commands.h"
#include "rinex_command.h"
#include "rinex_output.h"
#include "rtcm_command.h"

void Add_Rtcm_Content_Options(CLI::App& cmd, Rtcm_Settings& s, const std::string& to_name) {
    rtcm::Options& w = s.writer;
    cmd.add_option("--msm", w.msm, "multiple-signal messages: 4 (default) or 7 (full resolution)")
        ->check(CLI::IsMember({4, 7}));
    cmd.add_flag("--legacy", w.legacy, "legacy 1004 and 1012 instead of MSM, for old rovers");
    cmd.add_option("--station-id", w.station_id, "reference station ID, 0 to 4095 (default 0)")
        ->check(CLI::Range(0, 4095).description(""));
    cmd.add_option("--eph-interval", w.eph_interval_s,
                   "seconds between repeats of every ephemeris (default 60)")
        ->check(CLI::PositiveNumber.description(""));
    cmd.add_option("--station-interval", w.station_interval_s,
                   "seconds between repeats of the station messages (default 10)")
        ->check(CLI::PositiveNumber.description(""));
    cmd.add_option("--position", s.position_text,
                   "antenna reference point X,Y,Z in metres; default the mean of the "
                   "receiver's positions");
    cmd.add_option("--antenna-height", s.antenna_height,
                   "antenna height above the marker, m (sent in 1006); default the S file's");
    cmd.add_option("--antenna", w.antenna, "antenna descriptor of 1033");
    cmd.add_option("--antenna-serial", w.antenna_serial, "antenna serial number of 1033");
    cmd.add_option("--receiver-serial", w.receiver_serial, "receiver serial number of 1033");
    cmd.add_option("--from", s.from_text, "first GPS time sent, YYYY-MM-DD[THH:MM[:SS]]");
    cmd.add_option(to_name, s.to_text, "GPS time where sending stops, YYYY-MM-DD[THH:MM[:SS]]");
    cmd.add_option("--interval", w.interval_s,
                   "seconds: keep only epochs whose time is a multiple of it")
        ->check(CLI::PositiveNumber);
    Add_Observables_Options(cmd, w.observables);
}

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

void Take_Rtcm_Site_Information(const rawfiles::Prepared_Input& input, rtcm::Options& writer) {
    if (writer.antenna_height_m || !input.site) return;
    if (const std::optional<double> mean = input.site->Mean_Antenna_Height())
        writer.antenna_height_m = *mean;
}
