/*
 * Maps the "-" argument to a path or a display name and tests whether inputs can be opened.
 * Check_Readable goes through the arguments in order and stops at the first problem, whose reason
 * comes from the system's error text. The test reads no data, so a stream on standard input is
 * still whole for the real reader.
 */
#include "input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace input_files {

std::string Open_Path(const std::string& argument) {
    return argument == STANDARD_INPUT ? "/dev/stdin" : argument;
}

std::vector<std::string> Open_Paths(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    paths.reserve(arguments.size());
    for (const auto& a : arguments) paths.push_back(Open_Path(a));
    return paths;
}

std::string Display_Name(const std::string& argument) {
    return argument == STANDARD_INPUT ? "standard input" : argument;
}

namespace {

// A FIFO without a writer must not hold the check up.
#ifdef O_NONBLOCK
constexpr int CHECK_FLAGS = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
#else
constexpr int CHECK_FLAGS = O_RDONLY;
#endif

// Empty when the input can be read, else the reason.
std::string Problem_Of(const std::string& argument) {
    struct stat st {};
    if (argument == STANDARD_INPUT) {
        // Standard input is already open, so it is enough to ask whether its descriptor is valid.
        if (::fstat(STDIN_FILENO, &st) != 0) return std::strerror(errno);
    } else {
        int fd = ::open(argument.c_str(), CHECK_FLAGS);
        if (fd < 0) return std::strerror(errno);
        int result = ::fstat(fd, &st);
        // Kept because close may change errno before the reason is turned into text.
        int saved = errno;
        ::close(fd);
        if (result != 0) return std::strerror(saved);
    }
    return "";  // a folder holds filesets: the raw-file reader looks into it
}

}  // namespace

bool Check_Readable(const std::vector<std::string>& arguments, std::string& error) {
    int standard_inputs = 0;
    for (const auto& argument : arguments) {
        // The count goes up only for "-", so a file named twice passes.
        if (argument == STANDARD_INPUT && ++standard_inputs > 1) {
            error = "standard input (-) can be read only once";
            return false;
        }
        std::string problem = Problem_Of(argument);
        if (!problem.empty()) {
            error = "cannot read " + Display_Name(argument) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace input_files
