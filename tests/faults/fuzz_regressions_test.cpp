// Replays every input under fuzz/regressions/<target>/ through the same
// target function the libFuzzer programs run, here built with the project's
// own compiler: inputs that once broke the system (and inputs that reach deep
// into it) must pass without a crash, a sanitizer report or a broken
// invariant.
#include <gtest/gtest.h>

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
            SCOPED_TRACE(input.string());
            const std::vector<unsigned char> bytes = test_support::Temp_Dir::Read(input.string());
            EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u) << "no regression inputs found under " << Regressions_Of("").string();
}

TEST(Fuzz_Regressions, EveryTargetTakesTheEmptyAndTheOneByteInput) {
    for (const fuzz_targets::Named_Target& target : fuzz_targets::ALL_TARGETS) {
        SCOPED_TRACE(target.name);
        const unsigned char one = 0x07;
        EXPECT_EQ(target.run(nullptr, 0), 0);
        EXPECT_EQ(target.run(&one, 1), 0);
    }
}

}  // namespace
