// ashtech-samples writes what its library gives for a scenario, with the
// habits set on its command line over the scenario's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "sample_streams.h"
#include "support/temp_dir.h"

namespace {

TEST(Sample_Program, ScenarioWithOptionsIsTheLibrarysStream) {
    const struct {
        const char* arguments;
        sample_streams::Plan plan;
        const char* scenario;
    } cases[] = {
        {"--scenario drifting --epochs 40 --placeholders 5",
         [] {
             sample_streams::Plan p = sample_streams::Drifting_Session();
             p.epochs = 40;
             p.habits.placeholder_epochs = 5;
             return p;
         }(),
         "drifting"},
        {"--scenario z18 --epochs 30 --interval 30 --drift -1e-6 --clock-steps --wrap-count "
         "--site ZE18",
         [] {
             sample_streams::Plan p;
             p.epochs = 30;
             p.interval = 30;
             p.habits.clock_drift = -1e-6;
             p.habits.millisecond_steps = true;
             p.habits.wrapping_smooth_count = true;
             p.site = "ZE18";
             return p;
         }(),
         "z18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        test_support::Temp_Dir dir;
        const std::string out = (dir.Path() / "s.bin").string();
        ASSERT_EQ(std::system((cli_run::Build_Dir() + "/bin/ashtech-samples " + c.arguments +
                               " -o " + out + " 2>/dev/null")
                                  .c_str()),
                  0);
        wire::Bytes expected;
        ASSERT_TRUE(sample_streams::Scenario_Stream(c.scenario, c.plan, expected));
        EXPECT_TRUE(test_support::Temp_Dir::Read(out) == expected);
    }
}

}  // namespace

namespace {

// A recorded E file of GPS and GLONASS records without reception times, as
// the maker's recorder writes it: only those words change.
TEST(Sample_Program, ReceptionTimesLeaveAnEFile) {
    test_support::Temp_Dir dir;
    const auto raw = dir.Path() / "raw";
    ASSERT_EQ(cli_run::Run("decode --quiet --model gg24 --record " + raw.string() + " " +
                               cli_run::Source("examples/gg24_sample.bin"),
                           "record")
                  .status,
              0);
    std::string e_path;
    for (const auto& entry : std::filesystem::directory_iterator(raw))
        if (entry.path().filename().string()[0] == 'E') e_path = entry.path().string();
    const std::vector<unsigned char> before = test_support::Temp_Dir::Read(e_path);
    ASSERT_EQ(
        std::system((cli_run::Build_Dir() + "/bin/ashtech-samples --zero-reception-times " + e_path)
                        .c_str()),
        0);
    const std::vector<unsigned char> after = test_support::Temp_Dir::Read(e_path);
    ASSERT_EQ(after.size(), before.size());
    int gps = 0, glonass = 0;
    for (size_t at = 0; at < after.size(); at += 129) {
        const bool is_glonass = before[at] > 32 && before[at + 125] == 1;
        // GPS: the second of week after the satellite and the week; GLONASS:
        // the week and the second after the slot.
        const size_t from = at + (is_glonass ? 1 : 3), to = at + 7;
        for (size_t i = at; i < at + 129; ++i)
            EXPECT_EQ(after[i], i >= from && i < to ? 0 : before[i]) << "byte " << i - at;
        (is_glonass ? glonass : gps)++;
    }
    EXPECT_GT(gps, 0);
    EXPECT_GT(glonass, 0);
}

}  // namespace
