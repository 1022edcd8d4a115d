#include "recorded_input.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "input_files.h"
#include "module_session.h"
#include "platform/kernel/stream_source.h"
#include "raw_inputs.h"
#include "rawfiles/input_kind.h"
#include "stop_signals.h"

CLI::Option* Add_Recorded_Input_Options(CLI::App& cmd, Recorded_Input& input,
                                        const char* files_help) {
    CLI::Option* files = cmd.add_option("files", input.files, files_help);
    cmd.add_flag("-r,--recursive", input.recursive, "take the filesets of subfolders too");
    cmd.add_option("--model", input.model,
                   std::string("receiver model (B files name their own): ") + Model_Choices());
    cmd.add_option("--week-ref", input.week_ref,
                   "GPS week or date that resolves the 10-bit weeks of old receivers");
    return files;
}

int Run_Recorded_Input(const Recorded_Input& request, const std::string& output,
                       const Sink_Maker& make_sink) {
    if (auto refused = Guard_Inputs_And_Outputs(request.files, output, "", "")) return *refused;
    stop_signals::Catch();
    const std::vector<std::string> inputs = input_files::Open_Paths(request.files);
    std::optional<int> model;
    if (!request.model.empty()) {
        model = Model_Type(request.model);
        if (!model) {
            std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n",
                         request.model.c_str(), Model_Choices());
            return EXIT_USAGE;
        }
    } else if (!rawfiles::All_Name_Their_Receiver(inputs)) {
        std::fprintf(stderr, "ashtech: streams need --model (choices: %s)\n", Model_Choices());
        return EXIT_USAGE;
    }
    std::optional<int> week;
    if (!request.week_ref.empty()) {
        week = gps_calendar::Parse_Week_Reference(request.week_ref);
        if (!week) {
            std::fprintf(stderr,
                         "ashtech: --week-ref wants a GPS week from 1 to 9999 or a real "
                         "date YYYY-MM-DD\n");
            return EXIT_USAGE;
        }
    }
    Session_Options session_options;
    session_options.quiet = true;
    session_options.output_path = "/dev/null";
    Module_Session session(session_options);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    std::optional<rawfiles::Prepared_Input> input =
        raw_inputs::Open({inputs, week, request.recursive});
    if (!input) {
        session.Close();
        return EXIT_FAILED;
    }
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) {
        std::fprintf(stderr, "ashtech: the module made no decoder\n");
        return EXIT_FAILED;
    }
    raw->InitDirect(input->source.get(), nullptr, raw_inputs::Model_For(*input, model.value_or(-1)),
                    0, false, CString(""));
    Ashtech_Controls* ashtech = Ashtech_Controls_Of(raw);
    Raw_Epoch_Sink* sink = ashtech ? make_sink(*input) : nullptr;
    if (!sink) {
        raw->Destroy();
        if (!ashtech) std::fprintf(stderr, "ashtech: no decoder for the model\n");
        return EXIT_FAILED;
    }
    if (week) ashtech->Set_Week_Reference(*week);
    rawfiles::Set_Up_Decoder(*ashtech, *input, week);
    ashtech->Add_Raw_Sink(sink);
    input->source->Work();
    while (!input->source->Wait_Finished(0.2))
        if (stop_signals::Stop_Requested()) break;
    // After this no call of the decoder's reader is inside the sink.
    ashtech->Remove_Raw_Sink(sink);
    raw->Stop();
    raw->Destroy();
    input->source.reset();
    session.Close();
    return stop_signals::Stop_Requested() ? stop_signals::Exit_Status(EXIT_OK) : EXIT_OK;
}
