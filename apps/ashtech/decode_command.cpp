// ashtech decode: recorded receiver streams at full speed, no commands sent.
#include <cstdio>
#include <memory>

#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "message_counts.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "progress.h"
#include "raw_inputs.h"
#include "recording_setup.h"
#include "run_ending.h"
#include "site_files.h"
#include "stop_signals.h"

// Opens things in a fixed order: session, input, decoder, then recorder and RINEX output, and only
// then connects the output and starts the source. The end of the run depends on order too: counts
// and names are read while the decoder lives, then decoder, source and session go, and End_Run
// gives the exit status.
int Run_Decode(const Decode_Options& options, const rawfiles::Input_Plan& plan) {
    if (auto refused = Guard_Plan(plan, {{options.session.output_path},
                                         options.recording.directory,
                                         options.rinex.directory,
                                         {}}))
        return *refused;
    // The records go straight from the decoder to the output lines, without blocks.
    Session_Options session_options = options.session;
    session_options.record_outlet = true;
    Module_Session session(session_options);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    // Opened after the session, so that what the files report reaches its output.
    std::optional<rawfiles::Prepared_Input> input = raw_inputs::Open(plan, options.week_reference);
    if (!input) {
        session.Close();
        return EXIT_FAILED;
    }
    // The decoder gets only a plain pointer to the source, so ownership stays here and the source
    // has to outlive raw.
    std::unique_ptr<rawfiles::Raw_Input_Source> source = std::move(input->source);
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) {
        std::fprintf(stderr, "ashtech: the module made no decoder\n");
        return EXIT_FAILED;
    }
    raw->InitDirect(source.get(), nullptr, raw_inputs::Model_For(*input, options.model_type), 0,
                    false, CString(""));
    Ashtech_Controls* controls = Ashtech_Controls_Of(raw);
    // Null here is taken as no model chosen, which is a usage error rather than a failed run.
    if (!controls) {
        std::fprintf(stderr, "ashtech: no receiver model chosen (choices: %s)\n", Model_Choices());
        raw->Destroy();
        session.Close();
        session.Finish_Output(false);
        return EXIT_USAGE;
    }
    Ashtech_Controls& ashtech = *controls;
    ashtech.Set_Record_Outlet(session.Records());
    if (options.week_reference) ashtech.Set_Week_Reference(*options.week_reference);
    rawfiles::Set_Up_Decoder(ashtech, *input, options.week_reference);
    // The watch starts before the recorder, so that it is in place when the first raw file is
    // opened.
    if (!options.recording.directory.empty()) {
        std::string site = raw_inputs::Recording_Site(*input, options.recording.site);
        session.Watch_Recording(options.recording.directory);
        if (!recording_setup::Start(ashtech, options.recording, site, error)) {
            std::fprintf(stderr, "ashtech: %s\n", error.c_str());
            raw->Destroy();
            session.Close();
            session.Finish_Output(false);
            return EXIT_FAILED;
        }
    }
    // A null result has two meanings: no RINEX directory was given, which is fine, or the output
    // could not start. The directory tells them apart.
    auto rinex = Start_Rinex_Output(options.rinex, ashtech, error);
    if (!rinex && !options.rinex.directory.empty()) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        raw->Destroy();
        session.Close();
        session.Finish_Output(false);
        return EXIT_FAILED;
    }
    Progress_Line progress(source->Total_Size(),
                           !options.session.quiet && platform::Stderr_Is_Terminal());
    session.Set_Progress(&progress);
    raw->Connect(&session.Target());
    source->Work();

    // Waiting in steps of 0.2 s keeps the progress line moving and lets a stop signal end the loop
    // soon. An interrupted run goes through the same closing steps as a finished one.
    while (!source->Wait_Finished(0.2)) {
        progress.Update(source->Input_Bytes_Read(), session.Summary().Epochs());
        if (stop_signals::Stop_Requested()) break;
    }
    progress.Finish();
    // progress is a local object, so the session gives up its pointer to it once the line is
    // finished.
    session.Set_Progress(nullptr);
    session.Flush();
    session.Summary().Set_Bytes(source->Input_Bytes_Read());
    // ashtech refers to the object behind raw, so everything wanted from it must be read before
    // Destroy.
    Record_Message_Counts(ashtech, session.Summary());
    const bool rinex_written = Finish_Rinex_Output(rinex, options.session.quiet);
    const std::string identification = Identification_Letters(ashtech.Identification_Code());
    raw->Stop();
    raw->Destroy();
    source.reset();
    session.Close();
    const bool site_files_written =
        site_files::Write_Beside(session.Recorded_B_Files(), options.recording.antenna_height);
    const int status = End_Run(session, options.session,
                               Run_Ending{options.files, options.model_name, identification, true});
    // A failed RINEX or site file turns only a success into EXIT_FAILED; any other status from
    // End_Run is passed on as it is.
    return status == EXIT_OK && (!rinex_written || !site_files_written) ? EXIT_FAILED : status;
}
