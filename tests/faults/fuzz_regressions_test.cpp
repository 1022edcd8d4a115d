// Replays every input under fuzz/regressions/<target>/ through the same
// target function the libFuzzer programs run, here built with the project's
// own compiler: inputs that once broke the system (and inputs that reach deep
// into it) must pass without a crash, a sanitizer report or a broken
// invariant. Each input runs in a child process, so that an abort names the
// input that caused it and the other inputs still run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/targets/all_targets.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path Regressions_Of(const char* target) {
    return fs::path(ASHTECH_SOURCE_DIR) / "fuzz" / "regressions" / target;
}

// Runs the target on the bytes in a child process: "" when it returned 0,
// else how the child ended.
std::string Failure_In_Child(fuzz_targets::Target_Function run, const unsigned char* data,
                             size_t size) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return std::string("fork failed: ") + std::strerror(errno);
    if (child == 0) ::_exit(run(data, size) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::string("waitpid failed: ") + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) +
               ")";
    return "ended with wait status " + std::to_string(status);
}

TEST(Fuzz_Regressions, EveryInputReplaysCleanly) {
    size_t replayed = 0;
    for (const fuzz_targets::Named_Target& target : fuzz_targets::ALL_TARGETS) {
        const fs::path dir = Regressions_Of(target.name);
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            const std::vector<unsigned char> bytes = test_support::Temp_Dir::Read(input.string());
            EXPECT_EQ(Failure_In_Child(target.run, bytes.data(), bytes.size()), "")
                << target.name << " on " << input.string();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u) << "no regression inputs found under " << Regressions_Of("").string();
}

TEST(Fuzz_Regressions, EveryTargetTakesTheEmptyAndTheOneByteInput) {
    for (const fuzz_targets::Named_Target& target : fuzz_targets::ALL_TARGETS) {
        const unsigned char one = 0x07;
        EXPECT_EQ(Failure_In_Child(target.run, nullptr, 0), "") << target.name << ", no bytes";
        EXPECT_EQ(Failure_In_Child(target.run, &one, 1), "") << target.name << ", one byte";
    }
}

}  // namespace
