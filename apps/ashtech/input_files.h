// The inputs of a command: "-" stands for standard input (the input plan
// of rawfiles resolves and checks them).
#pragma once

#include <string>

namespace input_files {

inline constexpr const char* STANDARD_INPUT = "-";

// How messages name an input ("standard input" for "-").
std::string Display_Name(const std::string& argument);

}  // namespace input_files
