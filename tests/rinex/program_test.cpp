// The rinex command of the program: the samples' files as the bundled golden
// ones, the time window and decimation, splitting by period, and the bad
// cases (no GPS week to the end, an output folder that cannot be written).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>

#include "cli/cli_run.h"
#include "encoder/ashtech_messages.h"
#include "rinex_reader.h"
#include "rinex_run.h"
#include "sample_streams.h"

namespace {

std::vector<std::string> Lines_Of(const std::string& text) {
    return rinex_reader::Lines(text);
}

std::set<std::string> Files_In(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Regenerate with tools/regenerate_examples.sh after an intended change.
TEST(Rinex_Program, SamplesAsTheGoldenFiles) {
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    for (const char* model : {"z12", "gg24"}) {
        for (int version : {2, 3}) {
            const std::string name = std::string(model) + "_v" + std::to_string(version);
            SCOPED_TRACE(name);
            test_support::Temp_Dir dir;
            const auto r = cli_run::Run("rinex --model " + std::string(model) +
                                            " --rinex-version " + std::to_string(version) + " -o " +
                                            dir.Path().string() + " " + rinex_run::Sample(model),
                                        "rinex_golden");
            ASSERT_EQ(r.status, 0) << r.err;
            const auto golden = std::filesystem::path(ASHTECH_SOURCE_DIR) / "examples/rinex" / name;
            ASSERT_EQ(Files_In(dir.Path()), Files_In(golden));
            // The program names each file it wrote.
            const auto printed = Lines_Of(r.out);
            EXPECT_EQ(printed.size(), Files_In(golden).size());
            for (const auto& path : printed) {
                const auto file = std::filesystem::path(path).filename();
                EXPECT_EQ(rinex_run::Read_Text(path),
                          rinex_run::Read_Text((golden / file).string()))
                    << file << " differs from the golden file";
            }
        }
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Rinex_Program, TimeWindowAndInterval) {
    test_support::Temp_Dir dir;
    const auto r = cli_run::Run(
        "rinex --model z12 --rinex-version 3 --rinex-interval 10 "
        "--from 2007-12-26T02:28:00 --to 2007-12-26T02:31:00 -o " +
            dir.Path().string() + " " + rinex_run::Sample("z12"),
        "rinex_window");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines_Of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("MUC100XXX_R_20073600000_01D_10S_GO.rnx"), std::string::npos);
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(lines[0]));
    ASSERT_EQ(file.epochs.size(), 18u);  // 02:28:00 to 02:30:50
    EXPECT_EQ(file.epochs.front().minute, 28);
    EXPECT_EQ(file.epochs.back().minute, 30);
    EXPECT_EQ(file.epochs.back().second, 50.0);
    EXPECT_EQ(rinex_reader::Trim(file.header.First("INTERVAL")), "10.000");
    EXPECT_EQ(rinex_reader::Trim(file.header.First("TIME OF FIRST OBS")),
              "2007    12    26     2    28    0.0000000     GPS");
}

TEST(Rinex_Program, NoWeekToTheEndWritesNothing) {
    test_support::Temp_Dir dir;
    // Observations and positions, but nothing that tells the GPS week.
    wire::Bytes bytes = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    for (int n = 0; n < 5; ++n) {
        ashtech_messages::Observation o;
        o.seq = static_cast<uint16_t>(n * 20);
        o.svprn = 5;
        wire::Append(bytes, ashtech_messages::Mpc(o));
        wire::Append(bytes, ashtech_messages::Pbn({.time_ms = 66950000 + 1000 * n}));
    }
    const std::string input = dir.Write("noweek.bin", bytes);
    const auto out = dir.Path() / "out";
    const auto r = cli_run::Run("rinex --model z12 -o " + out.string() + " " + input, "noweek");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines_Of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("GPS week"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(Files_In(out).empty());
}

TEST(Rinex_Program, UnwritableFolderIsOneLine) {
    test_support::Temp_Dir dir;
    const std::string plain_file = dir.Write("a_file", std::string("x"));
    for (const std::string& target : {plain_file, plain_file + "/below"}) {
        const auto r = cli_run::Run(
            "rinex --model z12 -o " + target + " " + rinex_run::Sample("z12"), "unwritable");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines_Of(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    }
}

TEST(Rinex_Program, DecodeWritesRinexBesideItsRecords) {
    test_support::Temp_Dir dir;
    const auto r = cli_run::Run("decode --quiet --format jsonl --model z12 --rinex " +
                                    dir.Path().string() + " " + rinex_run::Sample("z12"),
                                "decode_rinex");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(Files_In(dir.Path()), (std::set<std::string>{"muc13600.07n", "muc13600.07o"}));
}

// A disk that fills while the second hour is written: the failure names
// that file, and the first hour's files stay as they were finished.
TEST(Rinex_Program, FullDiskNamesTheFileAndKeepsTheEarlierOnes) {
    sample_streams::Plan plan;
    plan.start = 74 * 3600.0 - 60.0;  // 01:59:00
    plan.epochs = 900;
    test_support::Temp_Dir dir;
    const std::string input = dir.Write("long.bin", sample_streams::Z12(plan));
    const auto out = dir.Path() / "out";
    // A file-size limit stands in for the full disk (in 512-byte blocks);
    // the signal it raises is ignored, so that writes fail instead.
    const std::string command = "trap '' XFSZ; ulimit -f 800; exec " + cli_run::Build_Dir() +
                                "/bin/ashtech rinex --model z12 --rinex-period 1 -o " +
                                out.string() + " " + input + " 2>&1 >/dev/null";
    std::string err;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) err.append(buffer, n);
        const int status = ::pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << err;
    }
    EXPECT_EQ(Lines_Of(err).size(), 1u) << err;
    EXPECT_NE(err.find((out / "muc1360c.07o").string()), std::string::npos) << err;
    const auto files = Files_In(out);
    EXPECT_EQ(files, (std::set<std::string>{"muc1360b.07n", "muc1360b.07o"}));
    const auto first =
        rinex_reader::Read_Obs(rinex_run::Read_Text((out / "muc1360b.07o").string()));
    EXPECT_EQ(first.epochs.size(), 60u);
}

// Hourly files: the epoch on the hour opens the next pair, named for its
// hour; each file is valid on its own, with the ephemerides it needs.
TEST(Rinex_Periods, HourlyFiles) {
    sample_streams::Plan plan;
    plan.start = 74 * 3600.0 - 60.0;  // 01:59:00 on the day of the samples
    plan.epochs = 120;
    test_support::Temp_Dir dir;
    auto options = rinex_run::Options_For(dir.Path(), 2);
    options.period_hours = 1;
    rinex_run::Result run;
    rinex_run::Run("z12", sample_streams::Z12(plan), options, run);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(Files_In(dir.Path()), (std::set<std::string>{"muc1360b.07n", "muc1360b.07o",
                                                           "muc1360c.07n", "muc1360c.07o"}));
    for (const char* name : {"muc1360b.07o", "muc1360c.07o"}) {
        const auto file =
            rinex_reader::Read_Obs(rinex_run::Read_Text((dir.Path() / name).string()));
        EXPECT_EQ(file.epochs.size(), 60u) << name;
        EXPECT_EQ(file.epochs.front().hour, name[7] == 'b' ? 1 : 2);
        EXPECT_EQ(file.epochs.back().hour, name[7] == 'b' ? 1 : 2);
    }
    // Each navigation file: the ephemerides the decoder accepted whose
    // toe +- 2 h overlaps the epochs of its hour, no more, no fewer.
    for (const char* name : {"muc1360b.07n", "muc1360c.07n"}) {
        const int hour = name[7] - 'a';
        double first = 1e300, last = -1e300;
        for (const auto& e : run.capture.epochs)
            if (static_cast<int>(std::fmod(e.gps_seconds, 86400.0) / 3600.0) == hour) {
                first = std::min(first, e.gps_seconds);
                last = std::max(last, e.gps_seconds);
            }
        std::set<std::pair<std::string, double>> want, got;
        for (const auto& k : run.capture.gps) {
            const double toe = k.week * 604800.0 + k.toe;
            if (toe + 7200.0 >= first && toe - 7200.0 <= last)
                want.insert({(k.prn < 10 ? "G0" : "G") + std::to_string(k.prn), toe});
        }
        const auto nav = rinex_reader::Read_Nav(rinex_run::Read_Text((dir.Path() / name).string()));
        for (const auto& r : nav.records)
            got.insert({r.id, r.values[21] * 604800.0 + r.values[11]});
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(got, want) << name;
    }
}

}  // namespace
