/*
 * Picks the filesets a batch is to convert and converts a single fileset through a child process.
 * Filesets_Of checks the shard, the plan and the output places before it hands anything out, so a
 * refused batch has started no child. Run_Child_For surveys the B file, runs the child with its
 * standard error going to a log, and then builds an Outcome from the survey, the log, the exit
 * status and the files found. Problem_Of decides which log lines count as problems.
 */
#include "batch_child.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "batch_places.h"
#include "commands.h"
#include "platform/child_process.h"
#include "platform/kernel/reports.h"
#include "rawfiles/raw_input.h"
#include "rawfiles/stream_rebuilder.h"

namespace batch {

namespace {

namespace fs = std::filesystem;

// Errors of any source, and the raw-file readers' warnings, are problems:
// "#number text" of a report line, or the program's own message.
std::optional<std::string> Problem_Of(const std::string& line) {
    // Nine characters are the length of the prefix, so "ashtech: no space" becomes "no space".
    if (line.rfind("ashtech: ", 0) == 0) return line.substr(9);
    // The prefix takes indexes 0 to 7 and the status digit is at index 8, hence the need for at
    // least nine characters.
    if (line.rfind("[status ", 0) != 0 || line.size() < 9) return std::nullopt;
    const char status = line[8];
    // Digits compare as characters: 0 and 1 are dropped, 2 counts only when the line names
    // RAWFILES, and 3 or more always counts.
    if (status < '2' || (status == '2' && line.find("RAWFILES") == std::string::npos))
        return std::nullopt;
    const size_t number = line.find(" #");
    // The +1 drops the blank but keeps the "#"; a line without a number is returned whole.
    return number == std::string::npos ? line : line.substr(number + 1);
}

}  // namespace

std::optional<int> Filesets_Of(const rawfiles::Input_Plan& plan, const std::string& shard_text,
                               std::vector<rawfiles::Fileset>& sets,
                               std::vector<std::string>& places) {
    // With no shard text the pair stays 1/1, which makes the loop at the end take every fileset.
    std::optional<std::pair<int, int>> shard{std::pair{1, 1}};
    if (!shard_text.empty()) shard = Parse_Shard(shard_text);
    if (!shard) {
        std::fprintf(stderr, "ashtech: --shard wants K/N with 1 <= K <= N, e.g. 3/16\n");
        return EXIT_USAGE;
    }
    if (!plan.Ok()) {
        std::fprintf(stderr, "ashtech: %s\n", plan.error.c_str());
        return EXIT_FAILED;
    }
    for (const rawfiles::Input_Piece& p : plan.pieces)
        if (!p.is_fileset) {
            std::fprintf(stderr, "ashtech: %s is a receiver stream; a batch takes filesets\n",
                         p.path.c_str());
            return EXIT_FAILED;
        }
    // Places from every fileset, so that the machines of a sharded batch agree.
    const std::vector<rawfiles::Fileset> all = plan.Filesets();
    const std::vector<std::string> all_places = Relative_Places(all);
    if (std::optional<std::string> clashes = Clashes(all, all_places)) {
        std::fprintf(stderr,
                     "ashtech: the outputs of these filesets would overwrite each other: %s\n",
                     clashes->c_str());
        return EXIT_USAGE;
    }
    // K counts from 1 and indexes from 0. For shard 2/3 of eight filesets this takes indexes 1, 4
    // and 7. Both lists grow together, so sets[i] and places[i] stay a pair.
    for (size_t i = static_cast<size_t>(shard->first - 1); i < all.size();
         i += static_cast<size_t>(shard->second)) {
        sets.push_back(all[i]);
        places.push_back(all_places[i]);
    }
    return std::nullopt;
}

Outcome Run_Child_For(const rawfiles::Fileset& set, std::optional<int> week_reference,
                      const std::vector<std::string>& arguments, const std::string& log_path,
                      const std::string& output_file, bool names_on_stdout) {
    Outcome o;
    const rawfiles::B_Survey survey = rawfiles::Survey_B_File(set, week_reference);
    if (!survey.ok) {
        o.problems.push_back("not a B file: it does not start with \"Version:\"");
        return o;
    }
    // The survey's count stands unless the log gives the child's own.
    o.epochs = survey.epochs;
    o.satellites = survey.satellites;
    o.first_epoch = survey.first_epoch;
    o.last_epoch = survey.last_epoch;
    const std::string names_path = log_path + ".names";
    const int status = platform::Run_Child(arguments, names_on_stdout ? names_path : "", log_path);
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);) {
        if (std::optional<std::string> problem = Problem_Of(line)) o.problems.push_back(*problem);
        // The child's own count of the epochs it decoded, where it gives one:
        // the table then says what the output holds.
        if (line.rfind("epochs:", 0) == 0) o.epochs = std::strtoul(line.c_str() + 7, nullptr, 10);
    }
    // Closed before the removal below, since some systems refuse to delete an open file.
    in.close();
    std::error_code ec;
    // Tested before the exit status adds its own line, so the decision rests on what the log
    // itself held.
    if (o.problems.empty()) fs::remove(log_path, ec);
    if (status != 0)
        o.problems.push_back(status < 0
                                 ? "the conversion did not run to its end"
                                 : "the conversion ended with status " + std::to_string(status));
    if (names_on_stdout) {
        std::ifstream names(names_path);
        for (std::string line; std::getline(names, line);)
            if (!line.empty()) o.files_written.push_back(line);
        names.close();
        fs::remove(names_path, ec);
    } else if (fs::exists(output_file, ec)) {
        o.files_written.push_back(output_file);
    }
    // Success follows the exit status alone: a child that logged warnings and ended with 0 is
    // still ok, with its problems listed.
    o.ok = status == 0;
    return o;
}

}  // namespace batch
