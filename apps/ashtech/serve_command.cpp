#include "serve_command.h"

#include <cstdio>

#include "commands.h"
#include "gps_calendar.h"
#include "option_values.h"
#include "platform/clock.h"
#include "stop_signals.h"

namespace {

void Add_Network_Options(CLI::App& cmd, Serve_Settings& s) {
    cmd.add_option("--users", s.users_file,
                   "the caster's users, a file of USER:PASSWORD lines; without it the caster "
                   "is open to everybody");
    cmd.add_option("--client-queue", s.client_queue,
                   "epochs a client may fall behind before it is dropped (default 60)")
        ->check(option_values::Number(1, 100000, "epochs"));
}

// No input: every output a caster that takes its data from a source, until
// Ctrl-C or SIGTERM.
int Run_Relay(Rtcm_Service& service, Serve_Settings settings) {
    std::string error;
    for (const std::string& url : settings.urls) {
        const std::optional<Output_Url> u = Parse_Output_Url(url, error);
        if (u && u->kind != Output_Url::Kind::Caster) {
            std::fprintf(stderr,
                         "ashtech: serve needs files, --serial or --tcp (only ntrip:// outputs "
                         "can run without, relaying a source)\n");
            return EXIT_USAGE;
        }
    }
    if (settings.users_file.empty()) {
        std::fprintf(stderr, "ashtech: a relaying caster needs --users (its sources log in)\n");
        return EXIT_USAGE;
    }
    settings.relay = true;
    if (!service.Start(settings, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    while (!stop_signals::Stop_Requested()) platform::Sleep_Ms(100);
    service.Finish(error);
    return stop_signals::Exit_Status(EXIT_OK);
}

}  // namespace

void Add_Log_Rtcm_Options(CLI::App& cmd, Serve_Settings& s) {
    cmd.add_option("--rtcm", s.urls,
                   "also serve RTCM 3 to URL (file:PATH, tcp://:PORT, ntrip://:PORT/MOUNT, "
                   "ntrips://USER:PASSWORD@HOST:PORT/MOUNT); may be repeated");
    cmd.add_option("--msm", s.rtcm.writer.msm, "RTCM multiple-signal messages: 4 (default) or 7")
        ->check(CLI::IsMember({4, 7}));
    Add_Network_Options(cmd, s);
}

Serve_Command::Serve_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "serve",
        "Serve RTCM 3 from a receiver or a recording to files, a TCP server, an NTRIP caster "
        "and NTRIP sources.\n"
        "Example: ashtech serve --model z12 --realtime base.bin --to ntrip://:2101/BASE");
    Add_Recorded_Input_Options(*command_, input_,
                               "recorded streams, B files or folders of filesets, read as one "
                               "stream");
    auto* serial = command_->add_option("--serial", serial_,
                                        "a live receiver on DEVICE[:SPEED] instead of files");
    auto* tcp = command_->add_option("--tcp", tcp_, "a live receiver behind HOST:PORT");
    serial->excludes(tcp);
    command_
        ->add_option("--to", settings_.urls,
                     "an output: file:PATH, tcp://[HOST]:PORT, ntrip://[HOST]:PORT/MOUNT or "
                     "ntrips://[USER]:PASSWORD@HOST:PORT/MOUNT; may be repeated")
        ->required();
    command_->add_flag("--realtime", settings_.realtime,
                       "replay files at the pace of their epochs (default: full speed)");
    command_
        ->add_option("--period", settings_.period_hours,
                     "hours per file of the file: outputs, 1 to 24 (default one file)")
        ->check(CLI::Range(1u, 24u).description(""));
    command_->add_option("--wait-for-clients", wait_for_clients_,
                         "start reading files once this many clients are connected");
    command_
        ->add_option("--wait-timeout", wait_timeout_s_,
                     "seconds to wait for them, 0.1 to 86400 (default 30)")
        ->check(option_values::Number(0.1, 86400, "seconds"));
    command_
        ->add_option("--reconnect-wait", settings_.reconnect_s,
                     "ntrips:// outputs: seconds before the first new try after a lost "
                     "link, 0.01 to 30, doubling up to 30 (default 1)")
        ->check(option_values::Number(0.01, 30, "seconds"));
    Add_Network_Options(*command_, settings_);
    Add_Rtcm_Content_Options(*command_, settings_.rtcm, "--until");
}

std::optional<int> Serve_Command::Run_If_Chosen() {
    if (!*command_) return std::nullopt;
    std::string error;
    if (!Resolve_Rtcm_Settings(settings_.rtcm, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    for (const std::string& url : settings_.urls)
        if (!Parse_Output_Url(url, error)) {
            std::fprintf(stderr, "ashtech: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    if (!serial_.empty() || !tcp_.empty()) {
        if (!input_.files.empty()) {
            std::fprintf(stderr, "ashtech: serve takes files or a live receiver, not both\n");
            return EXIT_USAGE;
        }
        Log_Options log;
        log.serial = serial_;
        log.tcp = tcp_;
        std::optional<int> model = Model_Type(input_.model.empty() ? "z12" : input_.model);
        if (!model) {
            std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n",
                         input_.model.c_str(), Model_Choices());
            return EXIT_USAGE;
        }
        log.model_type = *model;
        if (!input_.week_ref.empty()) {
            log.week_reference = gps_calendar::Parse_Week_Reference(input_.week_ref);
            if (!log.week_reference) {
                std::fprintf(stderr, "ashtech: --week-ref wants a GPS week or a date\n");
                return EXIT_USAGE;
            }
        }
        log.model_name = input_.model;
        log.session.quiet = true;
        log.session.output_path = "/dev/null";
        log.rtcm = settings_;
        return Run_Log(log);
    }
    stop_signals::Catch();
    Rtcm_Service service;
    if (input_.files.empty()) return Run_Relay(service, settings_);
    if (!service.Start(settings_, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    const int status = Run_Recorded_Input(
        input_, "", [&](const rawfiles::Prepared_Input& input) -> Raw_Epoch_Sink* {
            Raw_Epoch_Sink& sink = service.Writer(&input);
            platform::Clock& clock = platform::System_Clock();
            const double until = clock.Monotonic() + wait_timeout_s_;
            while (service.Clients() < wait_for_clients_ && clock.Monotonic() < until &&
                   !stop_signals::Stop_Requested())
                clock.Sleep_Ms(20);
            return &sink;
        });
    const bool ok = service.Finish(error);
    if (!ok) std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    return ok ? status : EXIT_FAILED;
}
