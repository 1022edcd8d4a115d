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
#include "recording_setup.h"

namespace {

bool All_Readable(const std::vector<std::string>& files) {
    for (const auto& path : files) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            std::fprintf(stderr, "ashtech: cannot read %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return false;
        }
        std::fclose(f);
    }
    return true;
}

}  // namespace

int Run_Decode(const Decode_Options& options) {
    if (!All_Readable(options.files)) return EXIT_FAILED;
    Module_Session session(options.session);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    auto source = std::make_unique<File_Source>(options.files, Stream_Source::Mode::Threaded);
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) {
        std::fprintf(stderr, "ashtech: the module made no decoder\n");
        return EXIT_FAILED;
    }
    raw->InitDirect(source.get(), nullptr, options.model_type, 0, false, CString(""));
    Ashtech_Controls* controls = Ashtech_Controls_Of(raw);
    if (!controls) {
        std::fprintf(stderr, "ashtech: no receiver model chosen (choices: %s)\n", Model_Choices());
        raw->Destroy();
        return EXIT_USAGE;
    }
    Ashtech_Controls& ashtech = *controls;
    if (options.week_reference) ashtech.Set_Week_Reference(*options.week_reference);
    if (!options.recording.directory.empty()) {
        std::string site = options.recording.site.empty()
                               ? recording_setup::First_Site(options.files)
                               : options.recording.site;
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
        if (show_progress) progress.Update(source->Bytes_Read());
        if (platform::Stop_Requested()) break;
    }
    progress.Finish();
    session.Flush();
    session.Summary().Set_Bytes(source->Bytes_Read());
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
