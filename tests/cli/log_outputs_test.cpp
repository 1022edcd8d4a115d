// ashtech log against the receiver emulator: every output of one run has one
// site name, no empty file is left behind, and the RINEX header names the
// receiver that identified itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A RINEX header line holds its value in the first 60 columns and its label from column 61. The
// size is tested first because compare throws when its start lies beyond the end of the line. The
// first match wins; no match gives an empty string.
std::string Header_Value(const std::string& path, const std::string& label) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 60 && line.compare(60, label.size(), label) == 0)
            return line.substr(0, 60);
    return "";
}

TEST(CliLogOutputs, OneSiteNoEmptyFileAndTheReceiverInTheHeader) {
    test_support::Temp_Dir dir;
    const std::vector<std::string> fast_time{"ASHTECH_TIME_SCALE=0.02"};
    const std::string emulator_log = dir.File("emulator.log");
    // Generated epochs without any ephemeris: the E file gets nothing.
    cli_run::Child_Process emulator(cli_run::Build_Dir() + "/bin/receiver-emulator",
                                    {"--model", "z12", "--speed", "115200"}, fast_time,
                                    emulator_log);
    ASSERT_TRUE(emulator.Started());
    // The emulator writes the name of its pseudo-terminal into its log, so it has to be running
    // before the logger can be told where to connect.
    const std::string pts = cli_run::Emulator_Terminal(emulator_log);
    ASSERT_FALSE(pts.empty()) << cli_run::Read_File(emulator_log);

    const std::string out = dir.File("records.jsonl"), raw = dir.File("raw"),
                      rinex = dir.File("rinex");
    cli_run::Child_Process log(
        cli_run::Build_Dir() + "/bin/ashtech",
        {"log", "--quiet", "--format", "jsonl", "--serial", pts + ":115200", "--model", "z12",
         "--receiver-interval", "0.1", "--record", raw, "--rinex", rinex},
        fast_time, out);
    ASSERT_TRUE(log.Started());
    // Waits for ten records, at most 1000 times 10 ms, so a fast machine does not wait the whole
    // ten seconds.
    for (int i = 0; i < 1000 && cli_run::Lines_In(out) < 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // SIGTERM must end the run as cleanly as an interrupt, with status 0. The files are looked at
    // only after Wait, when the logger has closed them.
    log.Signal(SIGTERM);
    EXPECT_EQ(log.Wait(), 0);
    // Stopped after the logger, so that the receiver is still there while the logger shuts down.
    emulator.Signal(SIGINT);
    emulator.Wait();

    std::vector<std::string> raw_names;
    for (const auto& e : fs::directory_iterator(raw)) {
        raw_names.push_back(e.path().filename().string());
        EXPECT_GT(fs::file_size(e.path()), 0u) << "empty file left: " << e.path();
    }
    // A folder is listed in no fixed order; sorted, the B file comes before the S file.
    std::sort(raw_names.begin(), raw_names.end());
    // The B file and its S file; no E file: no ephemeris came.
    ASSERT_EQ(raw_names.size(), 2u);
    EXPECT_EQ(raw_names[0][0], 'B');
    // The names differ in the first letter only, as BMUC1C07.360 and SMUC1C07.360 would.
    EXPECT_EQ(raw_names[1], "S" + raw_names[0].substr(1));
    // The four characters after the type letter are the site, and everything below is compared
    // with them.
    const std::string site = raw_names[0].substr(1, 4);
    // Four underscores would mean that the files were named without a site.
    EXPECT_NE(site, "____");
    std::string obs;
    // The observation file is known by the last letter of its extension, as in .07o.
    for (const auto& e : fs::directory_iterator(rinex))
        if (e.path().extension().string().back() == 'o') obs = e.path().string();
    ASSERT_FALSE(obs.empty());
    std::string lower = site;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The RINEX file name has the site in small letters, the MARKER NAME line as the raw files
    // have it.
    EXPECT_EQ(fs::path(obs).filename().string().substr(0, 4), lower);
    EXPECT_EQ(Header_Value(obs, "MARKER NAME").substr(0, 4), site);
    const std::string receiver = Header_Value(obs, "REC # / TYPE / VERS");
    // The line has three fields of 20 columns: number, type and version. The type is compared with
    // its padding, which also shows that the version starts in its own column.
    EXPECT_EQ(receiver.substr(20, 20), "ASHTECH Z-XII3      ") << receiver;
    EXPECT_EQ(receiver.substr(40, 4), "4PRT") << receiver;
}

}  // namespace
