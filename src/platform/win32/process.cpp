// Process services on Windows. Standard output and error are switched to
// binary at start-up, so that the program's lines end in "\n" alone and its
// output is byte for byte what it is on other systems.
#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<bool> stop_requested{false};
std::atomic<int> stop_signal{0};

// Ctrl-C answers as SIGINT does elsewhere, a break or a closed console as
// SIGTERM, so that the exit status is the same on every system.
BOOL WINAPI On_Console_Event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        stop_signal = event == CTRL_C_EVENT ? 2 : 15;
        stop_requested = true;
        return TRUE;
    }
    return FALSE;
}

const bool binary_streams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();
}  // namespace

std::string Executable_Directory() {
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return "";
    std::string p(path, n);
    auto slash = p.find_last_of("\\/");
    return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool Stdout_Is_Terminal() {
    return _isatty(_fileno(stdout)) != 0;
}
bool Stderr_Is_Terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

void Catch_Stop_Signals() {
    (void)binary_streams;
    SetConsoleCtrlHandler(On_Console_Event, TRUE);
}

bool Stop_Requested() {
    return stop_requested.load();
}
void Request_Stop() {
    stop_requested = true;
}
int Stop_Signal() {
    return stop_signal.load();
}

}  // namespace platform
