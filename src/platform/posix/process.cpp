#include "platform/process.h"

#include <unistd.h>

#include <climits>
#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t stop_signal = 0;
extern "C" void On_Stop_Signal(int signal_number) {
    stop_signal = signal_number;
    stop_requested = 1;
}
}  // namespace

std::string Executable_Directory() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string p(path, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool Stdout_Is_Terminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}
bool Stderr_Is_Terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void Catch_Stop_Signals() {
    struct sigaction action {};
    action.sa_handler = On_Stop_Signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);  // the terminal closed: end as cleanly
}

bool Stop_Requested() {
    return stop_requested != 0;
}
void Request_Stop() {
    stop_requested = 1;
}
int Stop_Signal() {
    return stop_signal;
}

}  // namespace platform
