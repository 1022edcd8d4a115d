#include "batch_decode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "batch_child.h"
#include "platform/child_process.h"
#include "platform/process.h"
#include "platform/replaceable_file.h"
#include "raw_inputs.h"
#include "rawfiles/stream_rebuilder.h"

namespace {

namespace fs = std::filesystem;

const char* Model_Name(int type) {
    for (const char* name : {"z12", "zfx", "sca12", "gg24", "z18"})
        if (Model_Type(name) == type) return name;
    return nullptr;
}

// The child's command line for one fileset.
std::vector<std::string> Child_Arguments(const Decode_Options& o, const std::string& b_file,
                                         const std::string& output) {
    std::vector<std::string> a = {platform::Executable_Path(), "decode", "-o", output, "--format",
                                  o.session.format == Output_Format::Text ? "text" : "jsonl",
                                  // The output folder is flushed once at the end.
                                  "--defer-sync"};
    if (o.session.reports_in_output) a.push_back("--reports");
    if (o.week_reference) a.insert(a.end(), {"--week-ref", std::to_string(*o.week_reference)});
    if (const char* model = Model_Name(o.model_type)) a.insert(a.end(), {"--model", model});
    if (!o.recording.directory.empty()) {
        a.insert(a.end(), {"--record", o.recording.directory, "--period",
                           std::to_string(o.recording.period_hours)});
        if (!o.recording.site.empty()) a.insert(a.end(), {"--site", o.recording.site});
    }
    a.push_back(b_file);
    return a;
}

batch::Outcome Decode_One(const Decode_Options& options, const fs::path& out_dir,
                          const rawfiles::Fileset& set) {
    const std::string name = fs::path(set.b).filename().string();
    const std::string output =
        (out_dir / (name + (options.session.format == Output_Format::Text ? ".txt" : ".jsonl")))
            .string();
    return batch::Run_Child_For(set, options.week_reference,
                                Child_Arguments(options, set.b, output),
                                (out_dir / (name + ".log")).string(), output, false);
}

}  // namespace

int Run_Batch_Decode(const Decode_Options& options, const Batch_Request& request) {
    std::vector<rawfiles::Fileset> sets;
    if (auto refused = batch::Filesets_Of(options.files, options.recursive, request.shard, sets))
        return *refused;
    const fs::path out_dir(request.directory);
    std::error_code ec;
    fs::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "ashtech: cannot make %s: %s\n", out_dir.string().c_str(),
                     ec.message().c_str());
        return EXIT_FAILED;
    }
    batch::Options run;
    run.jobs = request.jobs;
    run.show_progress = !options.session.quiet && platform::Stderr_Is_Terminal();
    const batch::Result result = batch::Run(
        std::move(sets),
        [&](const rawfiles::Fileset& s) { return Decode_One(options, out_dir, s); }, run);
    if (!platform::Sync_Folder(out_dir.string())) {
        std::fprintf(stderr, "ashtech: cannot flush %s to the disk: %s\n", out_dir.string().c_str(),
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    if (!options.session.quiet || result.Any_Failed())
        std::fputs(batch::Summary_Table(result).c_str(), stderr);
    return result.Any_Failed() ? EXIT_FAILED : EXIT_OK;
}
