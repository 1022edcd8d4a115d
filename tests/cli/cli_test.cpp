// The ashtech program end to end: usage errors, unreadable input, the real
// capture, recording and replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/cli_run.h"
#include "encoder/nav_messages.h"
#include "support/b_file_walk.h"
#include "support/captures.h"
#include "support/record_order.h"
#include "support/temp_dir.h"

namespace {

// Drives the built ashtech program through its main uses: wrong usage, help, decoding, recording
// and the replay of two receivers. cli_run::Run supplies the status and both output streams, and
// the JSON lines on standard output are parsed one by one, where a line that is not JSON throws
// and so fails the test. The input comes from the bundled samples and a real capture, apart from
// one message encoded on the spot to carry an old week number. Recorded files are read back from a
// temporary folder and checked for their structure.
std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) v.push_back(nlohmann::json::parse(line));
    return v;
}

std::string Capture() {
    return test_support::Capture_Path("ac12_binary.log");
}

TEST(Cli, UsageErrorsExitWithTwo) {
    // Each entry lacks or misspells one thing. The files named x and x.bin need not exist, because
    // the arguments are refused with status 2, while an unreadable input gives 1.
    const char* cases[] = {
        "",                                   // no subcommand
        "decode",                             // no file
        "decode --model z99 x.bin",           // unknown model
        "decode --format xml --model z12 x",  // unknown format
        "decode /dev/null",                   // no model and no terminal
        "decode --model z12 --week-ref 2007-13-40 x.bin",
        "log --model z12",  // no port
    };
    for (const char* args : cases) {
        auto r = cli_run::Run(args, "usage");
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST(Cli, UnreadableInputExitsWithOneAndSaysWhy) {
    auto r = cli_run::Run("decode --model z12 /nonexistent/input.bin", "missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/nonexistent/input.bin"), std::string::npos);
    // The complaint belongs on standard error alone, so that a program reading the output never
    // takes it for a record.
    EXPECT_TRUE(r.out.empty());
}

TEST(Cli, HelpAndVersion) {
    auto help = cli_run::Run("decode --help", "help");
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, unlike a usage error, which
    // writes to standard error.
    EXPECT_NE(help.out.find("--week-ref"), std::string::npos);
    EXPECT_NE(help.out.find("Example"), std::string::npos);
    auto version = cli_run::Run("--version", "version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("ashtech"), std::string::npos);
}

TEST(Cli, AWeekTakenWithoutReferenceIsShownAlsoWhenQuiet) {
    test_support::Temp_Dir dir;
    const std::string path = dir.File("old.bin");
    nav_messages::Snv old;
    // Ten bits cannot tell week 740 from 740 + 1024 = 1764. Without --week-ref the program has to
    // choose, and the test wants the chosen 1764 in the message even with --quiet.
    old.week = 740;  // sent modulo 1024
    const wire::Bytes bytes = nav_messages::Snv_Message(old);
    // The stream is a temporary object, destroyed at the end of this statement. The file is
    // therefore flushed and closed before the program reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    auto r = cli_run::Run("decode --quiet --format jsonl --model z12 " + path, "old_week");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("#5202"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1764"), std::string::npos) << r.err;
}

TEST(Cli, RealCaptureWithWeekReferenceGivesEpochsAndPositions) {
    // 2007-12-23 is 10213 days after the GPS epoch of 1980-01-06, and 10213 / 7 = 1459 exactly,
    // the week expected in the records below.
    auto r = cli_run::Run(
        "decode --quiet --format jsonl --model sca12 --week-ref 2007-12-23 " + Capture(),
        "capture");
    ASSERT_EQ(r.status, 0) << r.err;
    int obs = 0, pos = 0;
    for (const auto& j : Lines(r.out)) {
        if (j["type"] == "obs") {
            ++obs;
            EXPECT_EQ(j["week"], 1459);
            EXPECT_EQ(j["obs_types"].size(), 1u);
        }
        if (j["type"] == "pos") {
            ++pos;
            EXPECT_EQ(j["week"], 1459);
        }
    }
    // These counts belong to this capture and have to be changed along with it.
    EXPECT_GE(obs, 3);
    EXPECT_EQ(pos, 4);
}

TEST(Cli, RecordingWritesBEAndAlmanacFiles) {
    test_support::Temp_Dir dir;
    // The folder raw does not exist yet, so the program has to create it; otherwise the directory
    // iterator below throws.
    auto r =
        cli_run::Run("decode --quiet --format jsonl --model z12 --record " + dir.Path().string() +
                         "/raw " + cli_run::Source("examples/z12_sample.bin"),
                     "record");
    ASSERT_EQ(r.status, 0) << r.err;
    int b = 0, e = 0, alm = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path().string() + "/raw")) {
        std::string name = entry.path().filename().string();
        auto size = entry.file_size();
        if (name.rfind("B", 0) == 0) {
            ++b;
            const auto walk =
                test_support::Walk_B_File(test_support::Temp_Dir::Read(entry.path().string()));
            EXPECT_EQ(walk.fault, "") << name << " of " << size << " bytes";
            EXPECT_GT(walk.epochs, 200u) << name;
            // On average more than four raw records for each epoch, so a file of nearly bare
            // epochs fails.
            EXPECT_GT(walk.raw_records, walk.epochs * 4) << name;
        } else if (name.rfind("E", 0) == 0) {
            ++e;
            // E files consist of records of 129 bytes with nothing around them, so a remainder
            // means that one was cut short.
            EXPECT_EQ(size % 129, 0u) << name;
            EXPECT_GT(size, 0u);
        } else if (name.rfind("ALM", 0) == 0) {
            ++alm;
            EXPECT_EQ(size, 2240u) << name;
        }
    }
    // Without these counts an empty folder would pass, since the checks in the loop would never
    // run.
    EXPECT_GE(b, 1);
    EXPECT_GE(e, 1);
    EXPECT_EQ(alm, 1);
}

TEST(Cli, ReplayInterleavesTwoReceiversInTimeOrder) {
    // The suffix @gg24 sets the model for that one file, and --model covers the file without a
    // suffix.
    auto r = cli_run::Run("replay --quiet --format jsonl --model z12 " +
                              cli_run::Source("examples/z12_sample.bin") + " " +
                              cli_run::Source("examples/gg24_sample.bin") + "@gg24",
                          "replay");
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, int> per_receiver;
    for (const auto& j : Lines(r.out)) {
        ASSERT_TRUE(j.contains("receiver"));
        if (j["type"] == "obs") ++per_receiver[j["receiver"].get<std::string>()];
    }
    // The map gets an entry only when a receiver delivers an obs record, so a silent receiver
    // shows up here as a missing entry.
    ASSERT_EQ(per_receiver.size(), 2u);
    for (const auto& [receiver, n] : per_receiver) EXPECT_GT(n, 200) << receiver;
    // Every timed record of any receiver is no earlier than the one before it.
    EXPECT_EQ(test_support::First_Record_Out_Of_Time_Order(r.out), "");
}

}  // namespace
