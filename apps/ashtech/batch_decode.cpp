/*
 * Decodes each fileset of a batch by running this same program again with a "decode" command line.
 * Run_Batch_Decode selects the filesets, checks the planned outputs and the folder, and then lets
 * the batch runner call Decode_One on its worker threads. Decode_One turns a fileset's place into
 * an output and a log path, and Child_Arguments translates the parsed options back into flags. The
 * summary goes to standard error and the failures decide the exit status.
 */
#include "batch_decode.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "batch_child.h"
#include "batch_places.h"
#include "command_guards.h"
#include "platform/child_process.h"
#include "platform/process.h"
#include "rawfiles/stream_rebuilder.h"
#include "rinex_output.h"
#include "stop_signals.h"

namespace {

namespace fs = std::filesystem;

// Model_Type run backwards: each known name is converted until one gives this type. Null means no
// name matches, and the child then gets no --model.
const char* Model_Name(int type) {
    for (const char* name : {"z12", "zfx", "sca12", "gg24", "z18"})
        if (Model_Type(name) == type) return name;
    return nullptr;
}

// The child's command line for one fileset.
std::vector<std::string> Child_Arguments(const Decode_Options& o, const Batch_Request& request,
                                         const std::string& b_file, const std::string& output,
                                         unsigned threads) {
    std::vector<std::string> a = {platform::Executable_Path(),
                                  "decode",
                                  "-o",
                                  output,
                                  "--format",
                                  o.session.format == Output_Format::Text ? "text" : "jsonl"};
    // More than one thread is granted only near the end of a batch. With 8 workers and 2 filesets
    // left, the runner gives each min(4, 8 / 2) = 4.
    if (threads > 1) a.insert(a.end(), {"--threads", std::to_string(threads)});
    if (o.session.reports_in_output) a.push_back("--reports");
    if (o.week_reference) a.insert(a.end(), {"--week-ref", std::to_string(*o.week_reference)});
    if (const char* model = Model_Name(o.model_type)) a.insert(a.end(), {"--model", model});
    if (!o.recording.directory.empty()) {
        a.insert(a.end(), {"--record", o.recording.directory, "--raw-period",
                           std::to_string(o.recording.period_hours)});
        if (!o.recording.site.empty()) a.insert(a.end(), {"--raw-site", o.recording.site});
    }
    // The record options are passed on as the user typed them, so parent and child cannot differ
    // in how they were rewritten.
    a.insert(a.end(), request.record_options.begin(), request.record_options.end());
    a.push_back(b_file);
    return a;
}

std::string Extension(const Decode_Options& options) {
    return options.session.format == Output_Format::Text ? ".txt" : ".jsonl";
}

batch::Outcome Decode_One(const Decode_Options& options, const Batch_Request& request,
                          const fs::path& out_dir, const rawfiles::Fileset& set,
                          const std::string& place, unsigned threads) {
    // The extension is added to the whole B file name: place "day1/b0810a94.076" gives
    // "day1/b0810a94.076.jsonl" under the output folder, with the log beside it.
    const std::string output = (out_dir / (place + Extension(options))).string();
    const std::string log = (out_dir / (place + ".log")).string();
    std::error_code ec;
    // A place may hold folders of its own, which must exist before the child opens its output. The
    // error code keeps a failure from throwing on a worker thread.
    fs::create_directories(fs::path(output).parent_path(), ec);
    return batch::Run_Child_For(set, options.week_reference,
                                Child_Arguments(options, request, set.b, output, threads), log,
                                output, false);
}

}  // namespace

int Run_Batch_Decode(const Decode_Options& options, const Batch_Request& request,
                     const rawfiles::Input_Plan& plan) {
    std::vector<rawfiles::Fileset> sets;
    std::vector<std::string> places;
    if (auto refused = batch::Filesets_Of(plan, request.shard, sets, places)) return *refused;
    const fs::path out_dir(request.directory);
    Run_Outputs outputs;
    // Lists the outputs and logs of this shard, so that Guard_Outputs can refuse the batch before
    // any child writes.
    for (const std::string& place : places)
        for (const std::string& extension : {Extension(options), std::string(".log")})
            outputs.files.push_back((out_dir / (place + extension)).string());
    outputs.recording_directory = options.recording.directory;
    if (auto refused = Guard_Outputs(plan, outputs)) return *refused;
    std::string error;
    if (!Writable_Folder(out_dir.string(), error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    batch::Options run;
    run.jobs = request.jobs;
    run.show_progress = !options.session.quiet && platform::Stderr_Is_Terminal();
    // Built before sets is moved into the runner. The job gets only a fileset, so it finds its
    // place by B file; the workers only read the map, which needs no lock.
    const std::map<std::string, std::string> place_of = batch::Place_Of_Each(sets, places);
    const batch::Result result = batch::Run(
        std::move(sets),
        [&](const rawfiles::Fileset& s, unsigned threads) {
            return Decode_One(options, request, out_dir, s, place_of.at(s.b), threads);
        },
        run);
    // Quiet mode hides the table of a clean batch but not that of one with failures. Filesets
    // never started because of a stop count as failed, since their Outcome keeps ok = false.
    if (!options.session.quiet || result.Any_Failed())
        std::fputs(batch::Summary_Table(result).c_str(), stderr);
    return stop_signals::Exit_Status(result.Any_Failed() ? EXIT_FAILED : EXIT_OK);
}
