// Batch conversion of an archive: every fileset goes through one job
// function, several at a time, with one progress line for the whole batch on
// a terminal and a summary table at the end. A failed fileset does not stop
// the others. `--shard K/N` spreads an archive over machines (GNU parallel,
// a cluster's job array) by taking every N-th fileset from the K-th.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rawfiles/fileset.h"

namespace batch {

// What one job did with one fileset.
struct Outcome {
    bool ok = false;
    size_t epochs = 0;
    int satellites = 0;
    double first_epoch = 0.0, last_epoch = 0.0;  // GPS seconds; 0 when none
    std::vector<std::string> files_written;
    std::vector<std::string> problems;  // one line each
};

// Converts one fileset; called on a worker thread, several at once. threads:
// how many threads the conversion may use, more than one at the end of a
// batch, when fewer filesets are left than jobs run and processors fall idle.
using Job = std::function<Outcome(const rawfiles::Fileset&, unsigned threads)>;

struct Options {
    unsigned jobs = 0;  // 0: the number of cores
    bool show_progress = false;
};

struct Result {
    std::vector<rawfiles::Fileset> sets;
    std::vector<Outcome> outcomes;  // in the order of sets
    bool Any_Failed() const;
};

Result Run(std::vector<rawfiles::Fileset> sets, const Job& job, const Options& options);

// "K/N" with 1 <= K <= N; nothing for anything else.
std::optional<std::pair<int, int>> Parse_Shard(const std::string& text);

// The summary table: fileset, epochs, satellites, first and last epoch,
// files written, problems; one row per fileset and a total row.
std::string Summary_Table(const Result& result);

// "files 3/32, " followed by the byte progress of the whole batch.
std::string Progress_Text(size_t files_done, size_t files, unsigned long long bytes_done,
                          unsigned long long bytes, double seconds, unsigned long epochs);

}  // namespace batch
