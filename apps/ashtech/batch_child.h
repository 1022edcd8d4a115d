// The pieces every batch conversion shares: the filesets of the inputs (one
// machine's shard of them), and one fileset converted by a child process of
// this program, whose problems are read back from its standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch_runner.h"
#include "rawfiles/fileset.h"
#include "rawfiles/input_plan.h"

namespace batch {

// The filesets of the planned inputs, every N-th from the K-th for shard
// "K/N" ("" for all), with the place of each one's outputs (Relative_Places).
// Prints why and gives the exit status when refused: an input unreadable or
// a stream (1), a bad shard or two filesets with one place (2).
std::optional<int> Filesets_Of(const rawfiles::Input_Plan& plan, const std::string& shard,
                               std::vector<rawfiles::Fileset>& sets,
                               std::vector<std::string>& places);

// Runs arguments as a child for set: its epochs and span from the B file, its
// problems from the child's standard error (kept in log_path when there are
// any), and what the child printed on standard output as files written when
// names_on_stdout (else output_file, when it exists).
Outcome Run_Child_For(const rawfiles::Fileset& set, std::optional<int> week_reference,
                      const std::vector<std::string>& arguments, const std::string& log_path,
                      const std::string& output_file, bool names_on_stdout);

}  // namespace batch
