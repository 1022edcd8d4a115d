// replay merges its receivers by time: two generated receivers whose epochs
// interleave (whole seconds and half seconds) come out as one time-ordered
// sequence, and the summary counts the bytes and messages of both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

std::string Generate(const test_support::Temp_Dir& dir, const std::string& scenario,
                     const std::string& start) {
    const std::string path = dir.File(scenario + "_" + start + ".bin");
    const std::string command = cli_run::Build_Dir() + "/bin/ashtech-samples --scenario " +
                                scenario + " --week 1459 --epochs 20 --start " + start + " -o " +
                                path + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

TEST(ReplayMerge, NoRecordFollowsALaterRecordOfAnotherReceiver) {
    test_support::Temp_Dir dir;
    const std::string z12 = Generate(dir, "z12", "268050");
    const std::string gg24 = Generate(dir, "gg24", "268050.5");
    const auto r =
        cli_run::Run("replay --format jsonl --model z12 " + z12 + " " + gg24 + "@gg24", "merge");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    double last = 0;
    std::string last_receiver, previous;
    int switches = 0, timed = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("sec") || (j["type"] != "obs" && j["type"] != "pos")) continue;
        const double t = j["week"].get<double>() * 604800.0 + j["sec"].get<double>();
        EXPECT_GE(t, last) << line << "\nafter\n" << previous;
        const std::string receiver = j["receiver"];
        switches += !last_receiver.empty() && receiver != last_receiver;
        last = std::max(last, t);
        last_receiver = receiver;
        previous = line;
        ++timed;
    }
    EXPECT_EQ(timed, 78);     // 20 positions and 19 epochs of each
    EXPECT_GE(switches, 30);  // the receivers take turns
    const auto bytes = std::filesystem::file_size(z12) + std::filesystem::file_size(gg24);
    EXPECT_NE(r.err.find("bytes read:      " + std::to_string(bytes) + "\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("messages:        ION=2 MCA="), std::string::npos) << r.err;
}

}  // namespace
