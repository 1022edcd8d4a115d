// ashtech: decode, log and replay Ashtech receiver data through the decoder
// module, printing every record as JSON lines or aligned text.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "batch_decode.h"
#include "cli_help.h"
#include "command_guards.h"
#include "commands.h"
#include "decode/system_version.h"
#include "model_choice.h"
#include "option_checks.h"
#include "option_values.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "qc_command.h"
#include "rawfiles/input_plan.h"
#include "rinex_command.h"
#include "rtcm_command.h"
#include "serve_command.h"
#include "start_wait.h"
#include "stop_signals.h"

namespace {

using option_values::Number;

// The options that decode, log and replay share, as typed. An empty string means not given, and
// the filter and time texts are kept because RINEX output and batch runs take them on as text.
struct Common {
    std::string format;
    bool reports = false;
    bool quiet = false;
    bool verbose = false;
    std::string output;
    std::string week_ref;
    std::string model;
    std::string types, sats, from, to;
};

// The same set for decode, log and replay, each filling a Common of its own; one run uses at most
// one of them.
void Add_Output_Options(CLI::App& cmd, Common& c) {
    cmd.add_option("--format", c.format,
                   "jsonl (one JSON object per record) or text (aligned lines for people); "
                   "default text on a terminal, jsonl otherwise")
        ->check(CLI::IsMember({"jsonl", "text"}));
    cmd.add_flag("--reports", c.reports, "put the decoder's reports into the output as well");
    cmd.add_option("-o,--output", c.output, "write the records to FILE instead of standard output")
        ->type_name("FILE");
    auto* quiet = cmd.add_flag("-q,--quiet", c.quiet, option_values::QUIET_HELP);
    // Quiet and verbose contradict each other, so the parser refuses them together.
    cmd.add_flag("-v,--verbose", c.verbose, "informational reports on standard error as well")
        ->excludes(quiet);
    // Stored as plain text; Session_From checks the names later, when it has the filter at hand.
    cmd.add_option("--types", c.types,
                   std::string("only these record types, comma-separated (") +
                       Record_Filter::Type_Choices() + ")")
        ->type_name("TYPE,...");
    cmd.add_option("--sats", c.sats,
                   "only these satellites, comma-separated (e.g. G05,G12,R03); records without a "
                   "satellite pass")
        ->type_name("SAT,...");
    cmd.add_option("--from", c.from,
                   std::string("only records (and RINEX epochs) from this GPS time on: ") +
                       option_values::TIME_FORMS)
        ->type_name("TIME");
    cmd.add_option("--to", c.to,
                   "only records (and RINEX epochs) before this GPS time, itself excluded (forms "
                   "as --from)")
        ->type_name("TIME");
}

// Site and period only make sense for recorded files, so needs makes the parser refuse them
// without --record.
void Add_Recording_Options(CLI::App& cmd, Recording_Options& r) {
    auto* dir = cmd.add_option("--record", r.directory,
                               "write the receiver maker's raw B, E and ALM files into DIR")
                    ->type_name("DIR");
    cmd.add_option("--raw-site", r.site,
                   "site of the raw files' names, 1 to 4 letters or digits (e.g. MUC1)")
        ->needs(dir)
        ->check(option_values::Site_Name());
    cmd.add_option("--raw-period", r.period_hours,
                   "hours per raw B/E file pair, 1 to 24 hours (default 1)")
        ->needs(dir)
        ->check(Number(1, 24, "hours"));
}

// As with recording, the other options need --batch; an empty directory later means an ordinary
// decode.
void Add_Batch_Options(CLI::App& cmd, Batch_Request& b) {
    auto* dir = cmd.add_option("--batch", b.directory,
                               "decode every fileset on its own into DIR/<B file>.jsonl, several "
                               "at a time, with a summary table")
                    ->type_name("DIR");
    cmd.add_option("--jobs", b.jobs, "filesets at a time, 1 to 1024 (default: the number of cores)")
        ->needs(dir)
        ->check(Number(1, 1024, "filesets"));
    cmd.add_option("--shard", b.shard,
                   "K/N: every N-th fileset from the K-th (one machine's share)")
        ->needs(dir)
        ->type_name("K/N");
}

// The session options, or a message for a bad filter.
bool Session_From(const Common& c, Session_Options& s) {
    // A named output file counts as no terminal, so without --format it gets JSON lines even when
    // a person typed the command. The name - counts as standard output.
    bool terminal = c.output.empty() || c.output == "-" ? platform::Stdout_Is_Terminal() : false;
    s.format = c.format == "text" || (c.format.empty() && terminal) ? Output_Format::Text
                                                                    : Output_Format::Json_Lines;
    s.reports_in_output = c.reports;
    s.quiet = c.quiet;
    s.verbose = c.verbose;
    s.output_path = c.output;
    std::optional<double> from, to;
    std::string error;
    // Only the first problem is reported: each later check is skipped once bad is set.
    auto bad = option_checks::Time_Window(c.from, c.to, from, to);
    if (!bad && !c.types.empty() && !s.filter.Set_Types(c.types, error)) bad = error;
    if (!bad && !c.sats.empty() && !s.filter.Set_Sats(c.sats, error)) bad = error;
    if (bad) {
        std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
        return false;
    }
    // The time limits go into the filter only after the checks above have passed.
    if (from) s.filter.Set_From(*from);
    if (to) s.filter.Set_To(*to);
    return true;
}

// The raw files of --record hold every epoch the receiver sent: a time
// window cannot hold for them, so the two are refused together.
bool Window_With_Recording(const Common& c, const Recording_Options& r) {
    if (r.directory.empty() || (c.from.empty() && c.to.empty())) return true;
    std::fprintf(stderr,
                 "ashtech: --record writes every epoch it receives and cannot honour --from/--to; "
                 "record first, then read the files with --from/--to\n");
    return false;
}

// Model of the command line; without one, the module's list when a person
// can answer it.
bool Resolve_Model(const std::string& name, bool required_without_terminal, int& type) {
    if (name.empty()) {
        // A person at a terminal can still pick from the module's list, which is what the type -1
        // leaves open. With piped input there is nobody to ask, so the caller can demand a model
        // there.
        if (required_without_terminal && !platform::Stdin_Is_Terminal()) {
            std::fprintf(stderr,
                         "ashtech: --model is required when standard input is not a terminal "
                         "(choices: %s)\n",
                         Model_Choices());
            return false;
        }
        type = -1;
        return true;
    }
    auto t = Model_Type(name);
    if (!t) {
        std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n", name.c_str(),
                     Model_Choices());
        return false;
    }
    type = *t;
    return true;
}

// Week_Reference returns the text of a problem or nothing. False means that the message has been
// printed and the caller has only to return its usage status.
bool Resolve_Week(const std::string& text, std::optional<int>& week) {
    auto bad = option_checks::Week_Reference(text, week);
    if (bad) std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
    return !bad;
}

}  // namespace

// Registers the commands and their options, adjusts and checks the words typed, parses them, and
// hands over to the one command chosen. Checks that the parser does not make, such as options that
// clash across groups, follow after parsing and end in EXIT_USAGE before the command itself runs.
int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A thread's heap grown and trimmed a page at a time cost a run of an
    // hour's fileset (a batch's child) 4 % of its time in the system's calls.
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    CLI::App app{
        "Decodes (decode), logs (log) and replays (replay) Ashtech GPS and GPS+GLONASS receiver "
        "data, converts it to RINEX (rinex) and checks its quality (qc).\n"
        "Examples:\n"
        "  ashtech decode --model z12 examples/z12_sample.bin\n"
        "  ashtech log --serial /dev/ttyUSB0:115200 --model z12 --record raw/\n"
        "  ashtech replay --model z12 base.bin rover.bin\n"
        "  ashtech rinex --model z12 -o rinex/ capture.bin\n"
        "  ashtech qc --model z12 day.bin"};
    app.set_version_flag("-V,--version", std::string("ashtech ") + decode::System_Version());
    // Exactly one command per run; the last part of main relies on it.
    app.require_subcommand(1);
    // Done before the commands are added, because a CLI11 subcommand copies settings such as the
    // formatter from its parent when it is created.
    cli_help::Set_Up(app);

    // The parser writes into these objects through references taken when the options are added, so
    // they must stay in place until parsing is done.
    Common dc;
    Decode_Options decode;
    auto* cmd_decode = app.add_subcommand(
        "decode",
        "Decode recorded receiver streams (files read as one stream, in order) at full "
        "speed.\nExample: ashtech decode --model sca12 --week-ref 2007-12-23 capture.log");
    option_values::Add_Input_Options(
        *cmd_decode, decode.files, decode.recursive, dc.model, dc.week_ref,
        "recorded streams, B files or folders of filesets; - reads standard input");
    Add_Output_Options(*cmd_decode, dc);
    cmd_decode
        ->add_option("--threads", decode.session.threads,
                     "threads that format the records, 1 to 64 (default 1); the output is the "
                     "same whatever the count")
        ->check(CLI::Range(1u, 64u));
    Add_Recording_Options(*cmd_decode, decode.recording);
    Add_Rinex_Output_Options(*cmd_decode, decode.rinex);
    Batch_Request batch;
    Add_Batch_Options(*cmd_decode, batch);

    Common lc;
    Log_Options log;
    auto* cmd_log = app.add_subcommand(
        "log",
        "Drive a receiver and print its records until Ctrl-C.\n"
        "Example: ashtech log --tcp 192.0.2.10:4001 --model gg24 --receiver-interval 1");
    auto* serial = cmd_log
                       ->add_option("--serial", log.serial,
                                    "serial device and speed in baud, DEVICE[:SPEED] (e.g. "
                                    "/dev/ttyUSB0:115200)")
                       ->type_name("DEVICE[:SPEED]");
    auto* tcp =
        cmd_log
            ->add_option("--tcp", log.tcp, "receiver behind a serial-to-network bridge, HOST:PORT")
            ->type_name("HOST:PORT");
    // excludes only rules out giving both; giving neither is caught after parsing, where the log
    // command is handled.
    serial->excludes(tcp);
    cmd_log->add_option("--model", lc.model, std::string("receiver model: ") + Model_Choices())
        ->required()
        ->type_name("MODEL");
    // Interval, mask and receiver speed stay unset unless typed, and Run_Log then sends no such
    // setting to the receiver.
    cmd_log
        ->add_option("--receiver-interval", log.interval_s,
                     "the receiver's recording interval, 0.05 to 999 seconds (e.g. 0.5)")
        ->check(Number(option_checks::MIN_INTERVAL_S, option_checks::MAX_INTERVAL_S, "seconds"));
    cmd_log->add_option("--mask", log.elevation_deg, "elevation mask, 0 to 90 degrees")
        ->check(Number(0, 90, "degrees"));
    cmd_log
        ->add_option("--receiver-speed", log.receiver_speed,
                     "switch the receiver's port to this speed, 300 to 921600 baud (over --tcp "
                     "nothing else changes it)")
        ->check(Number(300, 921600, "baud"));
    cmd_log
        ->add_option("--start-timeout", log.start_timeout_s,
                     "seconds to wait for the receiver's first reply, 0.1 to 3600 (default 10)")
        ->check(Number(start_wait::SHORTEST_S, start_wait::LONGEST_S, "seconds"));
    cmd_log
        ->add_option("--week-ref", lc.week_ref, "GPS week or date; default: the computer's clock")
        ->type_name("WEEK|DATE");
    Add_Output_Options(*cmd_log, lc);
    Add_Recording_Options(*cmd_log, log.recording);
    Add_Rinex_Output_Options(*cmd_log, log.rinex);
    Add_Log_Rtcm_Options(*cmd_log, log.rtcm);

    Common rc;
    Replay_Options replay;
    auto* cmd_replay = app.add_subcommand(
        "replay",
        "Replay several recorded receivers together in time order; every record names "
        "its receiver.\nExample: ashtech replay --model z12 base.bin rover.bin@gg24");
    cmd_replay
        ->add_option("files", replay.files,
                     "one recorded stream per receiver, FILE or FILE@MODEL; - reads standard input")
        ->required()
        ->type_name("FILE[@MODEL]");
    cmd_replay
        ->add_option("--model", rc.model,
                     std::string("model of the files without @MODEL: ") + Model_Choices())
        ->type_name("MODEL");
    cmd_replay->add_option("--week-ref", rc.week_ref, "GPS week or date for 10-bit weeks")
        ->type_name("WEEK|DATE");
    Add_Output_Options(*cmd_replay, rc);
    // This and the three command objects below are given app here, ahead of parsing, and stay
    // alive in main until one of them is asked to run.
    Qc_Command qc(app);

    Rinex_Command rinex_command(app);
    Rtcm_Command rtcm_command(app);
    Serve_Command serve_command(app);
    auto* cmd_help = app.add_subcommand("help", "Show the options of a command: ashtech help CMD");
    std::string help_topic;
    cmd_help->add_option("command", help_topic,
                         "a command: decode, log, replay, qc, rinex, rtcm or serve");
    bool help_all = false;
    cmd_help->add_flag("--all", help_all, "the help of every command (the manual page's text)");

    // A copy that may be changed, since old spellings are rewritten in it. Completion is answered
    // from the words as typed, ahead of the checks and the parser, which could refuse a half-typed
    // line.
    std::vector<std::string> args(argv, argv + argc);
    // Shell completion asks with the words typed so far, options among them.
    if (args.size() > 2 && args[1] == "help" && args[2] == "--complete")
        return cli_help::Complete(app, std::vector<std::string>(args.begin() + 3, args.end()));
    // Comes before the check for unknown options, so that an old spelling is not reported as one.
    option_values::Rename_Old_Spellings(args);
    if (const std::string unknown = option_values::Unknown_Option(app, args); !unknown.empty()) {
        std::fprintf(stderr, "ashtech: %s: unknown option %s (ashtech help %s lists them)\n",
                     args[1].c_str(), unknown.c_str(), args[1].c_str());
        return EXIT_USAGE;
    }
    // The pointers refer into the strings of args, so args must stay unchanged until parse
    // returns.
    std::vector<char*> arg_pointers;
    for (std::string& a : args) arg_pointers.push_back(a.data());
    try {
        app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
    } catch (const CLI::ParseError& e) {
        // CLI11 also leaves parse by an exception for --help and --version; exit prints their text
        // and returns 0. Its various error codes all become EXIT_USAGE.
        int code = app.exit(e);
        return code == 0 ? EXIT_OK : EXIT_USAGE;
    }
    if (*cmd_help) return help_all ? cli_help::Show_All(app) : cli_help::Show(app, help_topic);

    // A chooser needs somebody to answer it; Resolve_Model uses the same terminal test when it
    // decides whether a missing model can be let through.
    if (platform::Stdin_Is_Terminal()) Install_Model_Chooser();
    if (qc.Chosen()) return qc.Run();
    // An empty result means that this command was not the one chosen, so the search goes on.
    if (auto status = rinex_command.Run_If_Chosen()) return *status;
    if (auto status = rtcm_command.Run_If_Chosen()) return *status;
    if (auto status = serve_command.Run_If_Chosen()) return *status;
    if (*cmd_decode) {
        if (!batch.directory.empty() && (!decode.rinex.directory.empty() || !dc.output.empty())) {
            std::fprintf(stderr,
                         "ashtech: --batch writes one output per fileset into its folder; it "
                         "cannot also honour %s\n",
                         !dc.output.empty() ? "-o/--output" : "--rinex");
            return EXIT_USAGE;
        }
        if (!Window_With_Recording(dc, decode.recording)) return EXIT_USAGE;
        if (!Session_From(dc, decode.session)) return EXIT_USAGE;
        // The batch gets the filters as option and value words, with empty ones left out: --sats
        // G05 --to 1460:0 adds the four words --sats, G05, --to and 1460:0.
        for (const auto& [option, value] : {std::pair{"--types", &dc.types},
                                            {"--sats", &dc.sats},
                                            {"--from", &dc.from},
                                            {"--to", &dc.to}})
            if (!value->empty())
                batch.record_options.insert(batch.record_options.end(), {option, *value});
        // The same window goes on as text, so that the RINEX epochs are limited like the records.
        decode.rinex.from_text = dc.from;
        decode.rinex.to_text = dc.to;
        // The height is held in the RINEX header settings, and the site files written beside a
        // recording need it too. Asking count means it is copied only when it was typed.
        if (cmd_decode->count("--antenna-height"))
            decode.recording.antenna_height = decode.rinex.writer.header.antenna_height;
        // The first of two passes over the model: a misspelt name is refused before the inputs are
        // planned, while a missing one is let through as -1 for now.
        if (!Resolve_Model(dc.model, false, decode.model_type) ||
            !Resolve_Week(dc.week_ref, decode.week_reference))
            return EXIT_USAGE;
        // What cannot be read is said before any question of the model.
        const rawfiles::Input_Plan plan =
            rawfiles::Plan_Inputs(decode.files, {decode.recursive, !batch.directory.empty()});
        if (auto refused = Refuse_Unreadable(plan)) return *refused;
        // Now a missing model matters, but only when the plan does not name the receivers itself
        // and nobody is at the terminal.
        if (!Resolve_Model(dc.model, !plan.names_receivers, decode.model_type)) return EXIT_USAGE;
        decode.model_name = dc.model;
        // Installed just before the work starts, since Run_Decode asks for stop requests while it
        // waits. The log command does this itself in Run_Log, after its port is open.
        stop_signals::Catch();
        if (!batch.directory.empty()) return Run_Batch_Decode(decode, batch, plan);
        return Run_Decode(decode, plan);
    }
    if (*cmd_log) {
        if (log.serial.empty() && log.tcp.empty()) {
            std::fprintf(stderr, "ashtech: log needs --serial DEVICE[:BAUD] or --tcp HOST:PORT\n");
            return EXIT_USAGE;
        }
        if (!Window_With_Recording(lc, log.recording)) return EXIT_USAGE;
        if (!Session_From(lc, log.session)) return EXIT_USAGE;
        log.rinex.from_text = lc.from;
        log.rinex.to_text = lc.to;
        if (cmd_log->count("--antenna-height"))
            log.recording.antenna_height = log.rinex.writer.header.antenna_height;
        // Records come in live here, so each is flushed at once for whoever is reading along.
        log.session.flush_each_record = true;
        if (!Resolve_Model(lc.model, true, log.model_type) ||
            !Resolve_Week(lc.week_ref, log.week_reference))
            return EXIT_USAGE;
        log.model_name = lc.model;
        // Only a serial device has its form checked here; with --tcp, bad stays empty.
        auto bad = log.serial.empty() ? std::nullopt : option_checks::Serial(log.serial);
        if (bad) {
            std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
            return EXIT_USAGE;
        }
        return Run_Log(log);
    }
    // The parser wants exactly one command and the others have returned above, so this is replay.
    if (!Session_From(rc, replay.session)) return EXIT_USAGE;
    // A missing --model is no error and leaves the default type in place, since a file can carry
    // its own as FILE@MODEL.
    if (!rc.model.empty() && !Resolve_Model(rc.model, false, replay.model_type)) return EXIT_USAGE;
    if (!Resolve_Week(rc.week_ref, replay.week_reference)) return EXIT_USAGE;
    stop_signals::Catch();
    return Run_Replay(replay);
}
