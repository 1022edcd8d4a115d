// The inputs of a command: "-" stands for standard input, and every input is
// checked before anything is opened for writing, so that a command that
// cannot read its input leaves nothing behind.
#pragma once

#include <string>
#include <vector>

namespace input_files {

inline constexpr const char* STANDARD_INPUT = "-";

// The path a reader opens for an input argument ("/dev/stdin" for "-").
std::string Open_Path(const std::string& argument);
std::vector<std::string> Open_Paths(const std::vector<std::string>& arguments);
// How messages name an input ("standard input" for "-").
std::string Display_Name(const std::string& argument);

// True when every input (a file or a folder of filesets) can be opened.
// Otherwise false with "cannot read FILE: reason" in error. Standard input
// may be named once.
bool Check_Readable(const std::vector<std::string>& arguments, std::string& error);

}  // namespace input_files
