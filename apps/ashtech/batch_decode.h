// ashtech decode --batch OUT/: every fileset of the inputs decoded on its
// own into OUT/<B file name>.jsonl (or .txt), several at a time, each by a
// child process of this program so that one bad fileset cannot take the
// others down. The same batch runner serves any per-fileset conversion.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"

struct Batch_Request {
    std::string directory;  // empty: no batch
    unsigned jobs = 0;      // 0: the number of cores
    std::string shard;      // "K/N", empty: all filesets
    // The record options as given (--types, --sats, --from, --to and their
    // values), for the decode of every fileset.
    std::vector<std::string> record_options;
};

// Exit status: 0, 1 when a fileset failed (the others still run), 2 for a
// wrong --shard.
int Run_Batch_Decode(const Decode_Options& options, const Batch_Request& batch,
                     const rawfiles::Input_Plan& plan);
