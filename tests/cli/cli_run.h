// Runs the built ashtech program and collects its output and exit status.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace cli_run {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Build_Dir() {
    const char* env = std::getenv("ASHTECH_BUILD_DIR");
    return env ? env : ".";
}

inline std::string Source(const std::string& relative) {
    return std::string(ASHTECH_SOURCE_DIR) + "/" + relative;
}

inline std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// args are passed to the shell as they stand (quote them yourself).
inline Result Run(const std::string& args, const std::string& tag = "run") {
    std::string err_path =
        "/tmp/ashtech_cli_test_" + tag + "_" + std::to_string(::getpid()) + ".err";
    std::string command = Build_Dir() + "/bin/ashtech " + args + " </dev/null 2>" + err_path;
    Result r;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 65536> buffer;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            r.out.append(buffer.data(), n);
        int status = ::pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = Read_File(err_path);
    std::remove(err_path.c_str());
    return r;
}

// Lines in a file (0 when it cannot be read).
inline size_t Lines_In(const std::string& path) {
    const std::string text = Read_File(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The pseudo-terminal that the receiver emulator names in its log, once the
// line is there (within about two seconds); "" when it did not.
inline std::string Emulator_Terminal(const std::string& log_path) {
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string text = Read_File(log_path);
        const auto at = text.find("/dev/pts/");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return text.substr(at, text.find('\n', at) - at);
    }
    return "";
}

}  // namespace cli_run
