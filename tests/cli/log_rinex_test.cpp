// ashtech log --rinex against the receiver emulator: SIGTERM ends the run,
// and the RINEX files are finished and hold whole epochs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "rinex/rinex_reader.h"
#include "support/temp_dir.h"

namespace {

using cli_run::Lines_In;

TEST(CliLogRinex, FilesFinishedOnTerminate) {
    test_support::Temp_Dir dir;
    // Both processes get the same scale; otherwise the emulator and the logger would disagree on
    // how long a second lasts.
    const std::vector<std::string> fast_time{"ASHTECH_TIME_SCALE=0.02"};
    std::string emulator_log = dir.Path().string() + "/emulator.log";
    cli_run::Child_Process emulator(cli_run::Build_Dir() + "/bin/receiver-emulator",
                                    {"--model", "z12", "--speed", "115200", "--recording",
                                     cli_run::Source("examples/z12_sample.bin"), "--loop"},
                                    fast_time, emulator_log);
    ASSERT_TRUE(emulator.Started());
    // The emulator's terminal name is taken from its log, so the emulator has to be running before
    // the logger can be given a port.
    const std::string pts = cli_run::Emulator_Terminal(emulator_log);
    ASSERT_FALSE(pts.empty()) << cli_run::Read_File(emulator_log);

    const std::string out = dir.Path().string() + "/records.jsonl";
    const std::string rinex = dir.Path().string() + "/rinex";
    cli_run::Child_Process log(cli_run::Build_Dir() + "/bin/ashtech",
                               {"log", "--quiet", "--format", "jsonl", "--serial", pts + ":115200",
                                "--model", "z12", "--week-ref", "1459", "--rinex", rinex},
                               fast_time, out);
    ASSERT_TRUE(log.Started());
    // Polls up to 1000 times with 10 ms pauses, about ten seconds, and leaves early once 20 lines
    // have arrived. A timeout is not reported here; it shows in the checks on the files below.
    for (int i = 0; i < 1000 && Lines_In(out) < 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log.Signal(SIGTERM);
    // The files are read only after the logger has exited, since finishing them is part of its
    // shutdown. The emulator is stopped last, so the receiver is still there while the logger
    // ends.
    EXPECT_EQ(log.Wait(), 0);
    emulator.Signal(SIGINT);
    emulator.Wait();

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rinex))
        names.push_back(entry.path().filename().string());
    // RINEX 2 names hold the station, the day of the year, a session character and the two-digit
    // year: 2007-12-26 is day 360, hence muc1, 360, 0 and 07o.
    ASSERT_TRUE(std::find(names.begin(), names.end(), "muc13600.07o") != names.end())
        << "files: " << names.size();
    const auto file = rinex_reader::Read_Obs(cli_run::Read_File(rinex + "/muc13600.07o"));
    ASSERT_FALSE(file.epochs.empty());
    for (const auto& e : file.epochs) {
        ASSERT_FALSE(e.satellites.empty());
        // Each satellite has to carry the same nine values, also in the last epoch, which the
        // signal could have cut short.
        for (const auto& s : e.satellites) EXPECT_EQ(s.values.size(), 9u);
    }
    // A count of exactly one also catches a header written a second time into the same file.
    EXPECT_EQ(file.header.Count("END OF HEADER"), 1);
}

}  // namespace
