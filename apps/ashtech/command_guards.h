// The checks every command that reads inputs makes before it writes
// anything, on the one plan of its inputs: every input can be read, and no
// output would overwrite a file the run reads (an input, a sibling of its
// fileset, through any link). Each prints its one-line message and answers
// the exit status to end with, or nothing when the command may go on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rawfiles/input_plan.h"

// Everything a run writes.
struct Run_Outputs {
    // Files: -o, --json, a batch's outputs; "" or "-" is standard output.
    std::vector<std::string> files;
    std::string recording_directory;
    std::string rinex_directory;
    std::string plots_directory;
};

// An input refused or unreadable ("cannot read FILE: reason"): exit 1.
std::optional<int> Refuse_Unreadable(const rawfiles::Input_Plan& plan);
// An output that is a file the run reads: exit 2.
std::optional<int> Guard_Outputs(const rawfiles::Input_Plan& plan, const Run_Outputs& outputs);
// Both, in that order.
std::optional<int> Guard_Plan(const rawfiles::Input_Plan& plan, const Run_Outputs& outputs);
