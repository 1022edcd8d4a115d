// ashtech-samples writes what its library gives for a scenario, with the
// habits set on its command line over the scenario's own.
#include <gtest/gtest.h>

#include <cstdlib>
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
