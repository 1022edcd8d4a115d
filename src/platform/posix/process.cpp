#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>

#include "platform/posix/stop_pipe.h"

namespace platform {

namespace {
// Set by the handler, read by every thread: lock-free atomics, which a
// signal handler may write and other threads read without a race.
std::atomic<int> stop_requested{0};
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe's ends: the handler writes a byte to the write end (write is safe
// in a signal handler); nothing ever reads it, so the read end stays readable.
std::atomic<int> stop_write_end{-1};
int stop_read_end = -1;

void Mark_Stop_Pipe() {
    const int fd = stop_write_end.load(std::memory_order_acquire);
    if (fd < 0) return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);  // a full pipe is readable already
    errno = saved;
}

extern "C" void On_Stop_Signal(int signal_number) {
    stop_signal.store(signal_number, std::memory_order_relaxed);
    stop_requested.store(1, std::memory_order_release);
    Mark_Stop_Pipe();
}
}  // namespace

int Stop_Readable_Fd() {
    static std::once_flag made;
    std::call_once(made, [] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
        stop_read_end = ends[0];
        stop_write_end.store(ends[1], std::memory_order_release);
        // A stop requested before the pipe was there.
        if (Stop_Requested()) Mark_Stop_Pipe();
    });
    return stop_read_end;
}

std::string Executable_Directory() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string p(path, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    // "/opt/app/tool" gives "/opt/app", without the final slash.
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
    return stop_requested.load(std::memory_order_acquire) != 0;
}
void Request_Stop() {
    stop_requested.store(1, std::memory_order_release);
    Mark_Stop_Pipe();
}
int Stop_Signal() {
    return stop_signal.load(std::memory_order_relaxed);
}

}  // namespace platform
