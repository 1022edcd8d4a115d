// ashtech log against the receiver emulator on a pseudo-terminal, both with
// time running fifty times faster (ASHTECH_TIME_SCALE), so that the
// receiver's start, some epochs and the stop take a fraction of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "support/b_file_walk.h"
#include "support/temp_dir.h"

namespace {

const std::vector<std::string> FAST_TIME{"ASHTECH_TIME_SCALE=0.02"};

using cli_run::Lines_In;

TEST(CliLog, StartsTheReceiverRecordsAndStopsItOnInterrupt) {
    test_support::Temp_Dir dir;
    std::string emulator_log = dir.Path().string() + "/emulator.log";
    cli_run::Child_Process emulator(cli_run::Build_Dir() + "/bin/receiver-emulator",
                                    {"--model", "z12", "--speed", "115200", "--recording",
                                     cli_run::Source("examples/z12_sample.bin"), "--loop"},
                                    FAST_TIME, emulator_log);
    ASSERT_TRUE(emulator.Started());
    const std::string pts = cli_run::Emulator_Terminal(emulator_log);
    ASSERT_FALSE(pts.empty()) << cli_run::Read_File(emulator_log);

    std::string out = dir.Path().string() + "/records.jsonl";
    std::string raw = dir.Path().string() + "/raw";
    cli_run::Child_Process log(cli_run::Build_Dir() + "/bin/ashtech",
                               {"log", "--quiet", "--format", "jsonl", "--serial", pts + ":115200",
                                "--model", "z12", "--week-ref", "1459", "--record", raw},
                               FAST_TIME, out);
    ASSERT_TRUE(log.Started());
    // Wait for a few epochs (at most ten seconds of real time).
    for (int i = 0; i < 1000 && Lines_In(out) < 12; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log.Signal(SIGINT);
    EXPECT_EQ(log.Wait(), 0);
    EXPECT_GE(Lines_In(out), 12u) << "records arrived";

    // The receiver got the start lines and, after the interrupt, the stop line.
    std::string received = cli_run::Read_File(emulator_log);
    EXPECT_NE(received.find("$PASHS,OUT,A,MBN,PBN,SNV,BIN"), std::string::npos) << received;
    EXPECT_NE(received.rfind("$PASHS,OUT,A\n"), std::string::npos) << received;
    emulator.Signal(SIGINT);
    emulator.Wait();

    // The B file holds its header and whole epochs.
    bool b_file = false;
    for (const auto& entry : std::filesystem::directory_iterator(raw)) {
        if (entry.path().filename().string().rfind("B", 0) != 0) continue;
        b_file = true;
        const auto walk =
            test_support::Walk_B_File(test_support::Temp_Dir::Read(entry.path().string()));
        EXPECT_EQ(walk.fault, "") << entry.path() << " of " << entry.file_size() << " bytes";
        EXPECT_GT(walk.epochs, 0u);
    }
    EXPECT_TRUE(b_file);
}

TEST(CliLog, MissingDeviceIsAOneLineErrorWithStatusOne) {
    auto r = cli_run::Run("log --serial /dev/does-not-exist:9600 --model z12", "nodev");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/dev/does-not-exist"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
