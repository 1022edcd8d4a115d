// ashtech: decode, log and replay Ashtech receiver data through the decoder
// module, printing every record as JSON lines or aligned text.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "batch_decode.h"
#include "commands.h"
#include "decode/system_version.h"
#include "model_choice.h"
#include "option_checks.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "qc_command.h"
#include "rawfiles/input_kind.h"
#include "rinex_command.h"
#include "rtcm_command.h"
#include "serve_command.h"
#include "stop_signals.h"

namespace {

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

void Add_Output_Options(CLI::App& cmd, Common& c) {
    cmd.add_option("--format", c.format,
                   "jsonl (one JSON object per record) or text (aligned lines for people); "
                   "default text on a terminal, jsonl otherwise")
        ->check(CLI::IsMember({"jsonl", "text"}));
    cmd.add_flag("--reports", c.reports, "put the decoder's reports into the output as well");
    cmd.add_option("-o,--output", c.output, "write the records to FILE instead of standard output");
    auto* quiet = cmd.add_flag("-q,--quiet", c.quiet,
                               "no progress, summary or reports on standard error, only errors "
                               "and the warning about an assumed GPS week");
    cmd.add_flag("-v,--verbose", c.verbose, "informational reports on standard error as well")
        ->excludes(quiet);
    cmd.add_option("--types", c.types,
                   std::string("only these record types, comma-separated (") +
                       Record_Filter::Type_Choices() + ")");
    cmd.add_option("--sats", c.sats,
                   "only these satellites, comma-separated (e.g. G05,G12,R03); records without a "
                   "satellite pass");
    cmd.add_option("--from", c.from,
                   "only records from this GPS time on: WEEK:SECONDS, or a date and time on the "
                   "GPS time scale (e.g. 2007-12-23T02:27:31)");
    cmd.add_option("--to", c.to, "only records up to this GPS time (forms as --from)");
}

void Add_Recording_Options(CLI::App& cmd, Recording_Options& r) {
    auto* dir = cmd.add_option("--record", r.directory,
                               "write the receiver maker's raw B, E and ALM files into DIR");
    cmd.add_option("--site", r.site, "four-character site name of the raw files (e.g. MUC1)")
        ->needs(dir);
    cmd.add_option("--period", r.period_hours, "hours per B/E file pair, 1 to 24 hours (default 1)")
        ->needs(dir)
        ->check(CLI::Range(1u, 24u).description(""));
}

void Add_Batch_Options(CLI::App& cmd, Batch_Request& b) {
    auto* dir = cmd.add_option("--batch", b.directory,
                               "decode every fileset on its own into DIR/<B file>.jsonl, several "
                               "at a time, with a summary table");
    cmd.add_option("--jobs", b.jobs, "filesets at a time (default: the number of cores)")
        ->needs(dir);
    cmd.add_option("--shard", b.shard,
                   "K/N: every N-th fileset from the K-th (one machine's share)")
        ->needs(dir);
}

// The session options, or a message for a bad filter.
bool Session_From(const Common& c, Session_Options& s) {
    bool terminal = c.output.empty() || c.output == "-" ? platform::Stdout_Is_Terminal() : false;
    s.format = c.format == "text" || (c.format.empty() && terminal) ? Output_Format::Text
                                                                    : Output_Format::Json_Lines;
    s.reports_in_output = c.reports;
    s.quiet = c.quiet;
    s.verbose = c.verbose;
    s.output_path = c.output;
    std::optional<double> from, to;
    std::string error;
    auto bad = option_checks::Gps_Time("--from", c.from, from);
    if (!bad) bad = option_checks::Gps_Time("--to", c.to, to);
    if (!bad && !c.types.empty() && !s.filter.Set_Types(c.types, error)) bad = error;
    if (!bad && !c.sats.empty() && !s.filter.Set_Sats(c.sats, error)) bad = error;
    if (bad) {
        std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
        return false;
    }
    if (from) s.filter.Set_From(*from);
    if (to) s.filter.Set_To(*to);
    return true;
}

// Model of the command line; without one, the module's list when a person
// can answer it.
bool Resolve_Model(const std::string& name, bool required_without_terminal, int& type) {
    if (name.empty()) {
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

bool Resolve_Week(const std::string& text, std::optional<int>& week) {
    auto bad = option_checks::Week_Reference(text, week);
    if (bad) std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
    return !bad;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Decodes, logs and replays Ashtech GPS and GPS+GLONASS receiver data.\n"
        "Examples:\n"
        "  ashtech decode --model z12 examples/z12_sample.bin\n"
        "  ashtech log --serial /dev/ttyUSB0:115200 --model z12 --record raw/\n"
        "  ashtech replay --model z12 base.bin rover.bin"};
    app.set_version_flag("--version", std::string("ashtech ") + decode::System_Version());
    app.require_subcommand(1);

    Common dc;
    Decode_Options decode;
    auto* cmd_decode = app.add_subcommand(
        "decode",
        "Decode recorded receiver streams (files read as one stream, in order) at full "
        "speed.\nExample: ashtech decode --model sca12 --week-ref 2007-12-23 capture.log");
    cmd_decode
        ->add_option("files", decode.files,
                     "recorded streams, B files or folders of filesets; - reads standard input")
        ->required();
    cmd_decode->add_flag("-r,--recursive", decode.recursive, "take the filesets of subfolders too");
    cmd_decode->add_option(
        "--model", dc.model,
        std::string("receiver model (B files name their own): ") + Model_Choices());
    cmd_decode->add_option("--week-ref", dc.week_ref,
                           "GPS week 1 to 9999 (e.g. 1459) or date (e.g. 2007-12-23) that "
                           "resolves the 10-bit weeks of old receivers");
    Add_Output_Options(*cmd_decode, dc);
    Add_Recording_Options(*cmd_decode, decode.recording);
    Add_Rinex_Output_Options(*cmd_decode, decode.rinex);
    Batch_Request batch;
    Add_Batch_Options(*cmd_decode, batch);

    Common lc;
    Log_Options log;
    auto* cmd_log =
        app.add_subcommand("log",
                           "Drive a receiver and print its records until Ctrl-C.\n"
                           "Example: ashtech log --tcp 192.0.2.10:4001 --model gg24 --interval 1");
    auto* serial = cmd_log->add_option("--serial", log.serial,
                                       "serial device and speed in baud, DEVICE[:SPEED] (e.g. "
                                       "/dev/ttyUSB0:115200)");
    auto* tcp = cmd_log->add_option("--tcp", log.tcp,
                                    "receiver behind a serial-to-network bridge, HOST:PORT");
    serial->excludes(tcp);
    cmd_log->add_option("--model", lc.model, std::string("receiver model: ") + Model_Choices())
        ->required();
    cmd_log->add_option("--interval", log.interval_s,
                        "recording interval, 0.05 to 999 seconds (e.g. 0.5)");
    cmd_log->add_option("--elevation", log.elevation_deg, "elevation mask, 0 to 90 degrees")
        ->check(CLI::Range(0, 90).description(""));
    cmd_log->add_option("--receiver-speed", log.receiver_speed,
                        "switch the receiver's port to this speed, in baud (over --tcp nothing "
                        "else changes it)");
    cmd_log
        ->add_option("--start-timeout", log.start_timeout_s,
                     "seconds to wait for the receiver's first reply, more than 0 (default 10)")
        ->check(CLI::PositiveNumber.description(""));
    cmd_log->add_option("--week-ref", lc.week_ref,
                        "GPS week or date; default: the computer's clock");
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
        ->required();
    cmd_replay->add_option("--model", rc.model,
                           std::string("model of the files without @MODEL: ") + Model_Choices());
    cmd_replay->add_option("--week-ref", rc.week_ref, "GPS week or date for 10-bit weeks");
    Add_Output_Options(*cmd_replay, rc);
    Qc_Command qc(app);

    Rinex_Command rinex_command(app);
    Rtcm_Command rtcm_command(app);
    Serve_Command serve_command(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? EXIT_OK : EXIT_USAGE;
    }

    if (platform::Stdin_Is_Terminal()) Install_Model_Chooser();
    if (qc.Chosen()) return qc.Run();
    if (auto status = rinex_command.Run_If_Chosen()) return *status;
    if (auto status = rtcm_command.Run_If_Chosen()) return *status;
    if (auto status = serve_command.Run_If_Chosen()) return *status;
    if (*cmd_decode) {
        if (!Session_From(dc, decode.session)) return EXIT_USAGE;
        const bool named = rawfiles::All_Name_Their_Receiver(decode.files);
        if (!Resolve_Model(dc.model, !named, decode.model_type) ||
            !Resolve_Week(dc.week_ref, decode.week_reference))
            return EXIT_USAGE;
        decode.model_name = dc.model;
        stop_signals::Catch();
        if (!batch.directory.empty()) return Run_Batch_Decode(decode, batch);
        return Run_Decode(decode);
    }
    if (*cmd_log) {
        if (log.serial.empty() && log.tcp.empty()) {
            std::fprintf(stderr, "ashtech: log needs --serial DEVICE[:BAUD] or --tcp HOST:PORT\n");
            return EXIT_USAGE;
        }
        if (!Session_From(lc, log.session)) return EXIT_USAGE;
        log.session.flush_each_record = true;
        if (!Resolve_Model(lc.model, true, log.model_type) ||
            !Resolve_Week(lc.week_ref, log.week_reference))
            return EXIT_USAGE;
        log.model_name = lc.model;
        auto bad = log.serial.empty() ? std::nullopt : option_checks::Serial(log.serial);
        if (!bad && log.interval_s) bad = option_checks::Interval(*log.interval_s);
        if (bad) {
            std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
            return EXIT_USAGE;
        }
        return Run_Log(log);
    }
    if (!Session_From(rc, replay.session)) return EXIT_USAGE;
    if (!rc.model.empty() && !Resolve_Model(rc.model, false, replay.model_type)) return EXIT_USAGE;
    if (!Resolve_Week(rc.week_ref, replay.week_reference)) return EXIT_USAGE;
    stop_signals::Catch();
    return Run_Replay(replay);
}
