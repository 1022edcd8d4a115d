/*
 * Turns an input argument into the name that messages show for it.
 */
#include "input_files.h"

namespace input_files {

std::string Display_Name(const std::string& argument) {
    return argument == STANDARD_INPUT ? "standard input" : argument;
}

}  // namespace input_files
