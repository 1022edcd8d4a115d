// ashtech decode: recorded receiver streams at full speed, no commands sent.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "message_counts.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "progress.h"
#include "raw_inputs.h"
#include "recording_setup.h"

int Run_Decode(const Decode_Options& options) {
    if (!raw_inputs::All_Readable(options.files)) return EXIT_FAILED;
    Module_Session session(options.session);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    // Opened after the session, so that what the files report reaches its output.
    std::optional<rawfiles::Prepared_Input> input =
        raw_inputs::Open({options.files, options.week_reference, options.recursive});
    if (!input) {
        session.Close();
        return EXIT_FAILED;
    }
    std::unique_ptr<rawfiles::Raw_Input_Source> source = std::move(input->source);
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) {
        std::fprintf(stderr, "ashtech: the module made no decoder\n");
        return EXIT_FAILED;
    }
    raw->InitDirect(source.get(), nullptr, raw_inputs::Model_For(*input, options.model_type), 0,
                    false, CString(""));
    Ashtech_Controls* controls = Ashtech_Controls_Of(raw);
    if (!controls) {
        std::fprintf(stderr, "ashtech: no receiver model chosen (choices: %s)\n", Model_Choices());
        raw->Destroy();
        return EXIT_USAGE;
    }
    Ashtech_Controls& ashtech = *controls;
    if (options.week_reference) ashtech.Set_Week_Reference(*options.week_reference);
    rawfiles::Set_Up_Decoder(ashtech, *input, options.week_reference);
    if (!options.recording.directory.empty()) {
        std::string site = raw_inputs::Recording_Site(*input, options.recording.site);
        if (!recording_setup::Start(ashtech, options.recording, site, error)) {
            std::fprintf(stderr, "ashtech: %s\n", error.c_str());
            raw->Destroy();
            return EXIT_FAILED;
        }
    }
    raw->Connect(&session.Target());
    source->Work();

    bool show_progress = !options.session.quiet && platform::Stderr_Is_Terminal();
    Progress_Line progress(source->Total_Size());
    while (!source->Wait_Finished(0.2)) {
        if (show_progress) progress.Update(source->Input_Bytes_Read());
        if (platform::Stop_Requested()) break;
    }
    progress.Finish();
    session.Flush();
    session.Summary().Set_Bytes(source->Input_Bytes_Read());
    Record_Message_Counts(ashtech, session.Summary());
    raw->Stop();
    raw->Destroy();
    source.reset();
    session.Close();
    if (!options.session.quiet) std::fputs(session.Summary().Text().c_str(), stderr);
    if (session.Output_Failed()) {
        std::fprintf(stderr, "ashtech: writing the output failed\n");
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
