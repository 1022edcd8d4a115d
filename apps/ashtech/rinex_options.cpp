// The command line of RINEX output.
#include "commands.h"
#include "rinex_command.h"

void Add_Observables_Options(CLI::App& cmd, observables::Options& o) {
    cmd.add_option_function<std::string>(
           "--code",
           [&o](const std::string& v) {
               o.code = v == "raw" ? observables::Code_Mode::Raw : observables::Code_Mode::Smoothed;
           },
           "smoothed (raw range minus the receiver's smoothing, default) or raw")
        ->check(CLI::IsMember({"smoothed", "raw"}));
    cmd.add_option_function<std::string>(
           "--clock-steps",
           [&o](const std::string& v) {
               o.clock =
                   v == "keep" ? observables::Clock_Mode::Keep : observables::Clock_Mode::Repair;
           },
           "repair (remove the receiver clock's 1-ms steps, default) or keep")
        ->check(CLI::IsMember({"repair", "keep"}));
}

void Add_Rinex_Content_Options(CLI::App& cmd, Rinex_Settings& s, const std::string& prefix) {
    rinex::Options& w = s.writer;
    cmd.add_option("--rinex-version", w.version, "RINEX version: 2 (2.11, default) or 3 (3.04)")
        ->check(CLI::IsMember({2, 3}));
    cmd.add_option("--" + prefix + "period", w.period_hours,
                   "hours per file (1-24, or whole days); default 24, one file a day");
    cmd.add_option("--" + prefix + "interval", w.interval_s,
                   "seconds: keep only epochs whose time is a multiple of it")
        ->check(CLI::PositiveNumber);
    cmd.add_option("--from", s.from_text, "first GPS time written, YYYY-MM-DD[THH:MM[:SS]]");
    cmd.add_option("--to", s.to_text, "GPS time where writing stops, YYYY-MM-DD[THH:MM[:SS]]");
    Add_Observables_Options(cmd, w.observables);
    cmd.add_option_function<std::string>(
           "--l1-from", [&w](const std::string& v) { w.l1_from_p1 = v == "p1"; },
           "RINEX 2 L1 from the ca block (default) or the p1 block")
        ->check(CLI::IsMember({"ca", "p1"}));
    cmd.add_option_function<std::string>(
           "--nav",
           [&w](const std::string& v) {
               w.nav = v == "mixed" ? rinex::Nav_Mode::Mixed : rinex::Nav_Mode::Separate;
           },
           "separate (GPS and GLONASS files, default) or mixed (one RINEX 3 file)")
        ->check(CLI::IsMember({"separate", "mixed"}));
    rinex::Header_Info& h = w.header;
    cmd.add_option("--marker", h.marker_name, "MARKER NAME; default the site of the data");
    cmd.add_option("--marker-number", h.marker_number, "MARKER NUMBER");
    cmd.add_option("--" + prefix + "site", h.site,
                   "four characters of the file names; default the data's site");
    cmd.add_option("--observer", h.observer, "OBSERVER");
    cmd.add_option("--agency", h.agency, "AGENCY");
    cmd.add_option("--receiver-serial", h.receiver_serial, "receiver serial number (REC #)");
    cmd.add_option("--antenna", h.antenna_type, "antenna type (ANT # / TYPE)");
    cmd.add_option("--antenna-serial", h.antenna_serial, "antenna serial number");
    cmd.add_option("--antenna-height", h.antenna_height, "antenna height above the marker, m");
    cmd.add_option("--position", s.position_text,
                   "APPROX POSITION X,Y,Z in metres; default the mean of the data's positions");
    cmd.add_option("--country", w.country, "three-letter country code of RINEX 3 names");
}

void Add_Rinex_Output_Options(CLI::App& cmd, Rinex_Settings& s) {
    cmd.add_option("--rinex", s.directory, "write RINEX observation and navigation files into DIR");
    auto* group = cmd.add_option_group("RINEX", "settings of the --rinex files");
    Add_Rinex_Content_Options(*group, s, "rinex-");
}

Rinex_Command::Rinex_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "rinex",
        "Convert recorded receiver streams to RINEX observation and navigation files, "
        "printing the names of the files written.\n"
        "Example: ashtech rinex --model z12 -o rinex/ --rinex-version 3 capture.bin");
    command_
        ->add_option("files", options_.files,
                     "recorded streams, B files or folders of filesets; - reads standard input")
        ->required();
    command_->add_flag("-r,--recursive", options_.recursive, "take the filesets of subfolders too");
    command_->add_option(
        "--model", options_.model,
        std::string("receiver model (B files name their own): ") + Model_Choices());
    command_->add_option("--jobs", options_.jobs,
                         "filesets converted at a time, each on its own (default: the number "
                         "of cores)");
    command_->add_option("--shard", options_.shard,
                         "K/N: every N-th fileset from the K-th (one machine's share)");
    command_->add_option("--week-ref", options_.week_ref,
                         "GPS week or date that resolves the 10-bit weeks of old receivers");
    options_.rinex.directory = ".";
    command_->add_option("-o,--output", options_.rinex.directory,
                         "folder of the files (default the current one)");
    command_->add_flag("-q,--quiet", options_.quiet, "do not print the names of the files written");
    Add_Rinex_Content_Options(*command_, options_.rinex, "");
}

std::optional<int> Rinex_Command::Run_If_Chosen() {
    if (!*command_) return std::nullopt;
    options_.antenna_height_given = command_->count("--antenna-height") > 0;
    for (const CLI::Option* option : command_->get_options()) {
        const std::string name = option->get_name();
        if (option->count() == 0 || option->get_positional() || name == "--help" ||
            name == "--recursive" || name == "--output" || name == "--jobs" || name == "--shard")
            continue;
        if (option->get_expected_max() == 0) {
            options_.forwarded.push_back(name);
            continue;
        }
        for (const std::string& value : option->results()) {
            options_.forwarded.push_back(name);
            options_.forwarded.push_back(value);
        }
    }
    return Run_Rinex(options_);
}
