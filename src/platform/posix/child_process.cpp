#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>

#include "platform/posix/stop_pipe.h"
#include "platform/process.h"

extern char** environ;

namespace platform {

namespace {

void Pass_Stop_On(pid_t pid, bool& passed_on) {
    if (passed_on || !Stop_Requested()) return;
    ::kill(pid, Stop_Signal());
    passed_on = true;
}

// A descriptor that becomes readable when the child ends; -1 where the
// system has none.
int Child_End_Fd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Waits for the child's end and for a stop request at once, in the kernel:
// the child's end wakes the wait at that moment, a stop as soon as it is
// requested.
bool Wait_With_Descriptors(pid_t pid, int child_end, int& status) {
    bool passed_on = false;
    Pass_Stop_On(pid, passed_on);
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return false;
        pollfd waits[2] = {{child_end, POLLIN, 0},
                           {passed_on ? -1 : Stop_Readable_Fd(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) return false;
        Pass_Stop_On(pid, passed_on);
    }
}

// Where the system gives no descriptor for the child's end or the stop:
// look every 20 ms.
bool Wait_By_Looking(pid_t pid, int& status) {
    bool passed_on = false;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return false;
        Pass_Stop_On(pid, passed_on);
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

bool Wait_For_Child(pid_t pid, int& status) {
    if (Stop_Readable_Fd() < 0) return Wait_By_Looking(pid, status);
    const int child_end = Child_End_Fd(pid);
    if (child_end < 0) return Wait_By_Looking(pid, status);
    const bool ok = Wait_With_Descriptors(pid, child_end, status);
    ::close(child_end);
    return ok;
}

}  // namespace

std::string Executable_Path() {
    char path[PATH_MAX];
    // readlink writes no terminating null, so its count sets the length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

int Run_Child(const std::vector<std::string>& arguments, const std::string& stdout_path,
              const std::string& stderr_path) {
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     stdout_path.empty() ? "/dev/null" : stdout_path.c_str(), flags,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     stderr_path.empty() ? "/dev/null" : stderr_path.c_str(), flags,
                                     0644);
    pid_t pid = -1;
    int status = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    // A stop signal for this program is passed on to the child, once, and
    // the child is still waited for: nothing of it runs on after we end.
    if (!Wait_For_Child(pid, status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
