/*
 * Checks a request, then decodes its files into a sink that the caller makes. Plan, model and week
 * are checked before the module is loaded, and make_sink is called only once the inputs are
 * prepared and the decoder has controls, so a refused request never reaches it. The sink is
 * attached before the source starts and removed before the decoder stops. After that the decoder
 * is destroyed, then the source it reads is released, then the session closes.
 */
#include "recorded_input.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "module_session.h"
#include "option_checks.h"
#include "option_values.h"
#include "platform/kernel/stream_source.h"
#include "raw_inputs.h"
#include "rawfiles/input_kind.h"
#include "stop_signals.h"

CLI::Option* Add_Recorded_Input_Options(CLI::App& cmd, Recorded_Input& input,
                                        const char* files_help) {
    option_values::Add_Input_Options(cmd, input.files, input.recursive, input.model, input.week_ref,
                                     files_help);
    // serve reads a live receiver without files; rtcm makes them required.
    return cmd.get_option("files")->required(false);
}

int Run_Recorded_Input(const Recorded_Input& request, const std::string& output,
                       const Sink_Maker& make_sink) {
    rawfiles::Plan_Options planning;
    planning.recursive = request.recursive;
    const rawfiles::Input_Plan plan = rawfiles::Plan_Inputs(request.files, planning);
    if (auto refused = Guard_Plan(plan, {{output}, {}, {}, {}})) return *refused;
    stop_signals::Catch();
    // Stays empty when no model is asked for and the plan names its receivers; Model_For then gets
    // -1 and falls back to the model the files tell.
    std::optional<int> model;
    if (!request.model.empty()) {
        model = Model_Type(request.model);
        if (!model) {
            std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n",
                         request.model.c_str(), Model_Choices());
            return EXIT_USAGE;
        }
    } else if (!plan.names_receivers) {
        std::fprintf(stderr, "ashtech: streams need --model (choices: %s)\n", Model_Choices());
        return EXIT_USAGE;
    }
    std::optional<int> week;
    if (auto bad = option_checks::Week_Reference(request.week_ref, week)) {
        std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
        return EXIT_USAGE;
    }
    Session_Options session_options;
    session_options.quiet = true;
    // The session's own output is thrown away; the results of the run leave through the sink.
    session_options.output_path = "/dev/null";
    Module_Session session(session_options);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    std::optional<rawfiles::Prepared_Input> input = raw_inputs::Open(plan, week);
    // Open has already printed the reason.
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
    // Null has two causes: the decoder has no controls, which is reported below, or the maker gave
    // no sink, for which nothing is printed here.
    if (!sink) {
        raw->Destroy();
        if (!ashtech) std::fprintf(stderr, "ashtech: no decoder for the model\n");
        return EXIT_FAILED;
    }
    if (week) ashtech->Set_Week_Reference(*week);
    rawfiles::Set_Up_Decoder(*ashtech, *input, week);
    // Attached before Work, so that the sink does not miss the first epochs.
    ashtech->Add_Raw_Sink(sink);
    input->source->Work();
    // The short waits let a stop signal end the loop; the teardown below is the same for a
    // finished and a stopped run.
    while (!input->source->Wait_Finished(0.2))
        if (stop_signals::Stop_Requested()) break;
    // After this no call of the decoder's reader is inside the sink.
    ashtech->Remove_Raw_Sink(sink);
    raw->Stop();
    raw->Destroy();
    input->source.reset();
    session.Close();
    // A stopped run takes its status from stop_signals, so the shell can tell it from one that
    // reached the end of its inputs.
    return stop_signals::Stop_Requested() ? stop_signals::Exit_Status(EXIT_OK) : EXIT_OK;
}
