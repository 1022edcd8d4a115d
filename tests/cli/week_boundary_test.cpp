// A stream that starts at the end of a week: the receiver sends its
// ephemerides at second 604 799 of the week before and its first epoch at
// second 0. The week learnt from the ephemeris follows the epochs into the
// new week, in the records and in the names of every file made from them.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WeekBoundary, AnEphemerisOfTheLastSecondOfAWeekDatesTheEpochsOfTheNextOne) {
    test_support::Temp_Dir dir;
    const std::string stream = dir.File("start.bin");
    const std::string make = cli_run::Build_Dir() + "/bin/ashtech-samples --week 1459 --start 0 " +
                             "--epochs 5 -o " + stream + " > /dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const auto decoded = cli_run::Run("decode -q --format jsonl --model z12 " + stream, "week");
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_NE(
        decoded.out.find("\"type\":\"pos\",\"date\":\"2007-12-23T00:00:00.000Z\",\"week\":1459,"
                         "\"sec\":0"),
        std::string::npos)
        << decoded.out.substr(0, 3000);
    EXPECT_EQ(decoded.out.find("\"week\":1458,\"sec\""), std::string::npos);

    ASSERT_EQ(cli_run::Run("decode -q --model z12 --record " + dir.File("raw") + " --rinex " +
                               dir.File("rinex") + " " + stream + " > /dev/null",
                           "week_files")
                  .status,
              0);
    // Day 357 of 2007 is the first day of week 1459; 350 is a week early.
    for (const char* file : {"raw/BMUC1A07.357", "raw/ALM07.357", "rinex/muc13570.07o"})
        EXPECT_TRUE(fs::exists(dir.File(file))) << file;
}

}  // namespace
