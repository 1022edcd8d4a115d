// The command line of RINEX output.
#include "commands.h"
#include "option_values.h"
#include "rinex_command.h"

using option_values::MIN_RINEX_INTERVAL_S;
using option_values::QUIET_HELP;
using option_values::TIME_FORMS;

namespace {

// The three-letter country code of RINEX 3 file names.
CLI::Validator Country_Code() {
    // CLI11 takes an empty string from a validator as success and other text as the error message.
    // "DEU" and "deu" both pass, unchanged; "DE" and "D1U" are refused.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            bool letters = text.size() == 3;
            // unsigned char matters here: std::isalpha is undefined for negative values, which a
            // plain char may hold for bytes above 127.
            for (unsigned char c : text) letters = letters && std::isalpha(c);
            return letters ? std::string() : "wants three letters (e.g. DEU), not '" + text + "'";
        },
        "", "CODE");
}

}  // namespace

// The callbacks keep a reference to o, so it must outlive the parsing. They run only for an option
// that was given; otherwise o keeps the value it came with.
void Add_Observable_Options(CLI::App& cmd, observables::Options& o) {
    cmd.add_option_function<std::string>(
           "--code",
           [&o](const std::string& v) {
               // The IsMember check runs before the callback, so whatever is not "raw" can only be
               // "smoothed". The other two-way choices in these functions rest on the same order;
               // a third choice needs a change in both places.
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

// Binds the options directly to fields of s, which therefore has to stay at its address until
// parsing is over. Rules that join two options, or need more than a range, are left to
// Resolve_Rinex_Settings.
void Add_Rinex_Content_Options(CLI::App& cmd, Rinex_Settings& s, bool with_window) {
    using option_values::Header_Text;
    rinex::Options& w = s.writer;
    cmd.add_option("--rinex-version", w.version, "RINEX version: 2 (2.11, default) or 3 (3.04)")
        ->check(CLI::IsMember({2, 3}));
    // The range alone lets 30 hours through; Resolve_Rinex_Settings refuses it later, as periods
    // above 24 must be multiples of 24.
    cmd.add_option("--rinex-period", w.period_hours,
                   "hours per RINEX file, 1 to 24, or whole days up to 366 days (8784 hours); "
                   "default 24, one file a day")
        ->check(option_values::Number(1, 8784, "hours"));
    cmd.add_option("--rinex-interval", w.interval_s,
                   "seconds: keep only the RINEX epochs whose time is a multiple of it, 0.05 to "
                   "86400")
        ->check(option_values::Number(MIN_RINEX_INTERVAL_S, 86400, "seconds"));
    if (with_window) {
        // Both ends of the window are kept as text here and turned into GPS seconds by
        // Resolve_Rinex_Settings, which checks them together.
        cmd.add_option("--from", s.from_text, std::string("first GPS time written: ") + TIME_FORMS)
            ->type_name("TIME");
        cmd.add_option("--to", s.to_text,
                       "GPS time where writing stops, itself excluded (forms as --from)")
            ->type_name("TIME");
    }
    Add_Observable_Options(cmd, w.observables);
    cmd.add_option_function<std::string>(
           "--l1-from", [&w](const std::string& v) { w.l1_from_p1 = v == "p1"; },
           "RINEX 2 L1 from the ca block (default) or the p1 block")
        ->check(CLI::IsMember({"ca", "p1"}));
    // "mixed" is accepted here with either RINEX version; that it needs version 3 is checked once
    // all options are known.
    cmd.add_option_function<std::string>(
           "--nav",
           [&w](const std::string& v) {
               w.nav = v == "mixed" ? rinex::Nav_Mode::Mixed : rinex::Nav_Mode::Separate;
           },
           "separate (GPS and GLONASS files, default) or mixed (one RINEX 3 file)")
        ->check(CLI::IsMember({"separate", "mixed"}));
    cmd.add_flag("--split-occupations", w.split_occupations,
                 "one file per occupation of a mark (the site field's changes) instead of "
                 "event records in one file");
    rinex::Header_Info& h = w.header;
    // The header's texts: option, field, what it fills, its width.
    const struct {
        const char* option;
        std::string* field;
        const char* what;
        std::size_t width;
    } texts[] = {
        {"--marker", &h.marker_name, "MARKER NAME; default the site of the data", 60},
        {"--marker-number", &h.marker_number, "MARKER NUMBER", 20},
        {"--marker-type", &h.marker_type, "RINEX 3 MARKER TYPE (default GEODETIC)", 20},
        {"--observer", &h.observer, "OBSERVER", 20},
        {"--agency", &h.agency, "AGENCY", 40},
        {"--receiver-serial", &h.receiver_serial, "receiver serial number (REC #)", 20},
        {"--antenna", &h.antenna_type, "antenna type (ANT # / TYPE)", 20},
        {"--antenna-serial", &h.antenna_serial, "antenna serial number", 20},
    };
    for (const auto& t : texts)
        cmd.add_option(t.option, *t.field,
                       std::string(t.what) + ", up to " + std::to_string(t.width) + " characters")
            ->check(Header_Text(t.width));
    cmd.add_option("--rinex-site", h.site,
                   "site of the RINEX file names, 1 to 4 letters or digits; default the data's "
                   "site")
        ->check(option_values::Site_Name());
    // Whether this option was given cannot be told from the number, as 0 is a valid height.
    // Rinex_Command therefore counts its uses, so that the S file's mean does not replace a height
    // that was typed.
    cmd.add_option("--antenna-height", h.antenna_height,
                   "antenna height above the marker, -1000 to 1000 m")
        ->check(option_values::Number(-1000, 1000, "metres"));
    // Stays text until Resolve_Rinex_Settings splits it into three numbers; left empty, it sets no
    // position.
    cmd.add_option("--position", s.position_text,
                   "APPROX POSITION X,Y,Z in metres; default the mean of the data's positions")
        ->type_name("X,Y,Z");
    cmd.add_option("--country", w.country, "three-letter country code of RINEX 3 names")
        ->check(Country_Code());
}

// An empty directory is how Start_Rinex_Output knows that no RINEX files were asked for, so
// --rinex has no default here.
void Add_Rinex_Output_Options(CLI::App& cmd, Rinex_Settings& s) {
    cmd.add_option("--rinex", s.directory, "write RINEX observation and navigation files into DIR")
        ->type_name("DIR");
    // A group's options are parsed as part of the command itself; the group gives them a heading
    // of their own in the help.
    auto* group = cmd.add_option_group(
        "RINEX", "settings of the --rinex files (the time window is the one of --from/--to)");
    Add_Rinex_Content_Options(*group, s, false);
}

// The parser keeps references to members of options_, so this object must neither move nor be
// destroyed between construction and parsing.
Rinex_Command::Rinex_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "rinex",
        "Convert recorded receiver streams to RINEX observation and navigation files, "
        "printing the names of the files written.\n"
        "Example: ashtech rinex --model z12 -o rinex/ --rinex-version 3 capture.bin");
    option_values::Add_Input_Options(
        *command_, options_.files, options_.recursive, options_.model, options_.week_ref,
        "recorded streams, B files or folders of filesets; - reads standard input");
    // Leaving the option out keeps jobs at 0, which the range does not let a user type. Run_Rinex
    // thus reads any number above 0 as a request for a batch, even --jobs 1.
    command_
        ->add_option("--jobs", options_.jobs,
                     "filesets converted at a time, each on its own, 1 to 1024 (default: "
                     "the number of cores)")
        ->check(option_values::Number(1, 1024, "filesets"));
    command_
        ->add_option("--shard", options_.shard,
                     "K/N: every N-th fileset from the K-th (one machine's share)")
        ->type_name("K/N");
    // Set before parsing, so that a given -o replaces it.
    options_.rinex.directory = ".";
    command_
        ->add_option("-o,--output", options_.rinex.directory,
                     "folder of the files (default the current one)")
        ->type_name("DIR");
    command_->add_flag("-q,--quiet", options_.quiet, QUIET_HELP);
    Add_Rinex_Content_Options(*command_, options_.rinex, true);
}

// Call it after parsing, and once: forwarded is appended to, not cleared. From "rinex --model z12
// -q --jobs 4 -o out a.b" it collects --model, z12, --quiet.
std::optional<int> Rinex_Command::Run_If_Chosen() {
    if (!*command_) return std::nullopt;
    options_.antenna_height_given = command_->count("--antenna-height") > 0;
    // get_name gives the long name where there is one, so -q is compared and forwarded as --quiet.
    // An option added to the command later is forwarded without further work, unless it is named
    // in this test.
    for (const CLI::Option* option : command_->get_options()) {
        const std::string name = option->get_name();
        if (option->count() == 0 || option->get_positional() || name == "--help" ||
            name == "--recursive" || name == "--output" || name == "--jobs" || name == "--shard")
            continue;
        // A flag takes no value, so its name alone is passed on.
        if (option->get_expected_max() == 0) {
            options_.forwarded.push_back(name);
            continue;
        }
        // The name is repeated before each value, so an option given with several values reaches
        // the child as name and value pairs.
        for (const std::string& value : option->results()) {
            options_.forwarded.push_back(name);
            options_.forwarded.push_back(value);
        }
    }
    return Run_Rinex(options_);
}
