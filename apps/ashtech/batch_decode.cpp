#include "batch_decode.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "batch_runner.h"
#include "platform/child_process.h"
#include "platform/process.h"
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
    std::vector<std::string> a = {platform::Executable_Path(),
                                  "decode",
                                  "-o",
                                  output,
                                  "--format",
                                  o.session.format == Output_Format::Text ? "text" : "jsonl"};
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

// Errors of any source, and the raw-file readers' warnings, are problems:
// "#number text" of a report line, or the program's own message.
std::optional<std::string> Problem_Of(const std::string& line) {
    if (line.rfind("ashtech: ", 0) == 0) return line.substr(9);
    if (line.rfind("[status ", 0) != 0 || line.size() < 9) return std::nullopt;
    const char status = line[8];
    if (status < '2' || (status == '2' && line.find("RAWFILES") == std::string::npos))
        return std::nullopt;
    const size_t number = line.find(" #");
    return number == std::string::npos ? line : line.substr(number + 1);
}

batch::Outcome Decode_One(const Decode_Options& options, const fs::path& out_dir,
                          const rawfiles::Fileset& set) {
    batch::Outcome o;
    const rawfiles::B_Survey survey = rawfiles::Survey_B_File(set, options.week_reference);
    if (!survey.ok) {
        o.problems.push_back("not a B file: it does not start with \"Version:\"");
        return o;
    }
    o.epochs = survey.epochs;
    o.satellites = survey.satellites;
    o.first_epoch = survey.first_epoch;
    o.last_epoch = survey.last_epoch;
    const std::string name = fs::path(set.b).filename().string();
    const std::string output =
        (out_dir / (name + (options.session.format == Output_Format::Text ? ".txt" : ".jsonl")))
            .string();
    const std::string log = (out_dir / (name + ".log")).string();
    const int status = platform::Run_Child(Child_Arguments(options, set.b, output), "", log);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::optional<std::string> problem = Problem_Of(line)) o.problems.push_back(*problem);
    in.close();
    std::error_code ec;
    if (o.problems.empty()) fs::remove(log, ec);
    if (status != 0)
        o.problems.push_back(status < 0
                                 ? "the decoder did not run to its end"
                                 : "the decoder ended with status " + std::to_string(status));
    if (fs::exists(output, ec)) o.files_written.push_back(output);
    o.ok = status == 0;
    return o;
}

}  // namespace

int Run_Batch_Decode(const Decode_Options& options, const Batch_Request& request) {
    std::optional<std::pair<int, int>> shard{std::pair{1, 1}};
    if (!request.shard.empty()) shard = batch::Parse_Shard(request.shard);
    if (!shard) {
        std::fprintf(stderr, "ashtech: --shard wants K/N with 1 <= K <= N, e.g. 3/16\n");
        return EXIT_USAGE;
    }
    if (!raw_inputs::All_Readable(options.files)) return EXIT_FAILED;
    std::vector<rawfiles::Input_Piece> pieces;
    std::string error;
    bool expanded;
    {
        // Each child reports what it finds in its fileset; the finder's
        // reports here would only say it twice.
        Collecting_Report_Sink discarded;
        Scoped_Report_Sink scope(discarded);
        expanded = rawfiles::Expand_Inputs(options.files, options.recursive, pieces, error);
    }
    if (!expanded) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    std::vector<rawfiles::Fileset> sets;
    for (rawfiles::Input_Piece& p : pieces) {
        if (!p.is_fileset) {
            std::fprintf(stderr, "ashtech: %s is a receiver stream; --batch takes filesets\n",
                         p.path.c_str());
            return EXIT_FAILED;
        }
        sets.push_back(std::move(p.set));
    }
    sets = rawfiles::Shard(sets, shard->first, shard->second);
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
    if (!options.session.quiet || result.Any_Failed())
        std::fputs(batch::Summary_Table(result).c_str(), stderr);
    return result.Any_Failed() ? EXIT_FAILED : EXIT_OK;
}
