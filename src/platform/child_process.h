// Running another program (usually this one again) as a child process and
// waiting for it: the arguments are passed as they are, never through a
// shell, and its standard output and error go to files.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The path of the running executable ("" when unknown).
std::string Executable_Path();

// Runs arguments[0] with the arguments; standard input is empty, standard
// output and error are written to the given files ("" discards them).
// Gives the exit status, or -1 when the program could not be started or did
// not end normally.
int Run_Child(const std::vector<std::string>& arguments, const std::string& stdout_path,
              const std::string& stderr_path);

}  // namespace platform
