// A program started by a test: its standard output read line by line, a
// signal sent, its exit awaited.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace cli_run {

class Child_Process {
  public:
    // Starts path with args; extra_env entries ("NAME=value") are added to the
    // environment. stdout_path: where its standard output goes (empty: a pipe
    // read with Read_Line).
    Child_Process(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& extra_env, const std::string& stdout_path = "") {
        std::vector<std::string> argv_s{path};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_s;
        for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
        env_s.insert(env_s.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> envp;
        for (auto& e : env_s) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (stdout_path.empty()) {
            if (::pipe(fds) != 0) return;
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) ::close(fds[1]);
        if (fds[0] >= 0) out_ = ::fdopen(fds[0], "r");
    }
    ~Child_Process() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_) std::fclose(out_);
    }
    bool Started() const { return pid_ > 0; }
    std::string Read_Line() {
        char line[1024];
        if (!out_ || !std::fgets(line, sizeof line, out_)) return "";
        return line;
    }
    void Signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // The exit status, or -1 when killed by a signal.
    int Wait() {
        int status = 0;
        if (pid_ > 0 && !waited_ && ::waitpid(pid_, &status, 0) == pid_) {
            waited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return status_;
    }

    // The exit status once the child has ended within seconds; -2 (and the
    // child killed) when it had not: a hang fails the test instead of holding it.
    int Wait_Within(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100) && pid_ > 0 && !waited_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return status_;
            }
            ::usleep(10000);
        }
        if (waited_) return status_;
        Signal(SIGKILL);
        Wait();
        return -2;
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = -1;
    std::FILE* out_ = nullptr;
};

}  // namespace cli_run
