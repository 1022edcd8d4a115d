// The checks every command that reads inputs makes before it writes
// anything: the inputs are readable, and no output or recording would
// overwrite one of them. Each prints its one-line message and answers the
// exit status to end with, or nothing when the command may go on.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Inputs unreadable: exit 1. Output (-o, or standard output redirected to a
// file), recording directory or RINEX directory holding an input: exit 2.
std::optional<int> Guard_Inputs_And_Outputs(const std::vector<std::string>& inputs,
                                            const std::string& output,
                                            const std::string& recording_directory,
                                            const std::string& rinex_directory = "");
