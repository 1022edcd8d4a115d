// Runs a program of the build (or the browser) without a shell, its
// standard output and error into files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qc_test {

// The exit status; -1 when the program could not be run or did not exit.
int Run_Program(const std::vector<std::string>& args, const std::filesystem::path& out,
                const std::filesystem::path& err);
std::string Read_File(const std::filesystem::path& path);

}  // namespace qc_test
