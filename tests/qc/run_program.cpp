/*
 * Runs a program in a forked child, waits for it and returns its exit status, its output going to
 * files that Read_File gives back whole.
 */
#include "run_program.h"

#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qc_test {

std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Run_Program(const std::vector<std::string>& args, const std::filesystem::path& out,
                const std::filesystem::path& err) {
#ifdef _WIN32
    (void)args, (void)out, (void)err;
    return -1;
#else
    if (args.empty()) return -1;
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the exec.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit keeps the child from flushing stdio buffers copied from the parent.
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        // execv does not search PATH, and returns only on failure.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace qc_test
