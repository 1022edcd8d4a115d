// ashtech rinex: recorded streams through the module's decoder into RINEX.
#include "rinex_command.h"

#include <cstdio>
#include <memory>

#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "input_files.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "stop_signals.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "ashtech: %s\n", message.c_str());
    return EXIT_FAILED;
}

}  // namespace

int Run_Rinex(Rinex_Command_Options& options) {
    if (auto refused =
            Guard_Inputs_And_Outputs(options.files, "/dev/null", "", options.rinex.directory))
        return *refused;
    stop_signals::Catch();
    std::optional<int> model = Model_Type(options.model);
    if (!model) {
        std::fprintf(stderr, "ashtech: rinex needs --model (choices: %s)\n", Model_Choices());
        return EXIT_USAGE;
    }
    std::optional<int> week;
    if (!options.week_ref.empty()) {
        week = gps_calendar::Parse_Week_Reference(options.week_ref);
        if (!week) {
            std::fprintf(stderr, "ashtech: --week-ref wants a GPS week or a date YYYY-MM-DD\n");
            return EXIT_USAGE;
        }
    }
    std::string error;
    if (!Resolve_Rinex_Settings(options.rinex, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    if (!Writable_Folder(options.rinex.directory, error)) return Fail(error);

    Session_Options session_options;
    session_options.quiet = true;
    session_options.output_path = "/dev/null";
    Module_Session session(session_options);
    if (!session.Open(error)) return Fail(error);
    auto source = std::make_unique<File_Source>(input_files::Open_Paths(options.files),
                                                Stream_Source::Mode::Threaded);
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) return Fail("the module made no decoder");
    raw->InitDirect(source.get(), nullptr, *model, 0, false, CString(""));
    Ashtech_Controls* ashtech = Ashtech_Controls_Of(raw);
    if (!ashtech) {
        raw->Destroy();
        return Fail("no decoder for the model");
    }
    if (week) ashtech->Set_Week_Reference(*week);
    bool ok = false;
    auto output = std::make_unique<Rinex_Output>(options.rinex, *ashtech, error, ok);
    if (!ok) {
        raw->Destroy();
        return Fail(error);
    }
    source->Work();
    while (!source->Wait_Finished(0.2))
        if (stop_signals::Stop_Requested()) break;

    const bool written = output->Finish(options.quiet ? nullptr : stdout, error);
    const int epochs_received = output->Writer().Epochs_Received();
    const int epochs_written = output->Writer().Epochs_Written();
    raw->Stop();
    raw->Destroy();
    source.reset();
    output.reset();
    session.Close();
    if (!written) return Fail(error);
    if (stop_signals::Stop_Requested()) return stop_signals::Exit_Status(EXIT_OK);
    if (epochs_written == 0)
        return Fail(epochs_received == 0
                        ? "no observation file: no epoch with a known GPS week in the input "
                          "(is --model right? old receivers need --week-ref)"
                        : "no observation file: no epoch with satellites in the time window");
    return EXIT_OK;
}
