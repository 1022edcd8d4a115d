// The pieces every batch conversion shares: the filesets of the inputs (one
// machine's shard of them), and one fileset converted by a child process of
// this program, whose problems are read back from its standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch_runner.h"
#include "rawfiles/fileset.h"

namespace batch {

// The filesets of the inputs, every N-th from the K-th for shard "K/N" (""
// for all). Prints why and gives the exit status when refused.
std::optional<int> Filesets_Of(const std::vector<std::string>& inputs, bool recursive,
                               const std::string& shard, std::vector<rawfiles::Fileset>& sets);

// Runs arguments as a child for set: its epochs and span from the B file, its
// problems from the child's standard error (kept in log_path when there are
// any), and what the child printed on standard output as files written when
// names_on_stdout (else output_file, when it exists).
Outcome Run_Child_For(const rawfiles::Fileset& set, std::optional<int> week_reference,
                      const std::vector<std::string>& arguments, const std::string& log_path,
                      const std::string& output_file, bool names_on_stdout);

}  // namespace batch
