// ashtech rtcm on the inputs `ashtech rinex` takes: a stream and the raw
// fileset recorded from it give the same observation messages; and the
// refusals of the command line.
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "rtcm/frame_reader.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::vector<uint8_t>> Bodies_Of(const std::string& path, int number) {
    const std::string bytes = cli_run::Read_File(path);
    const auto split = frame_reader::Split_Frames(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(split.error, "") << path;
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : split.frames)
        if (f.number == number) out.push_back(f.body);
    return out;
}

TEST(RtcmCommand, FilesetRecordedFromAStreamGivesItsObservations) {
    test_support::Temp_Dir dir;
    const std::string d = dir.Path().string();
    const std::string sample = cli_run::Source("examples/z12_sample.bin");
    ASSERT_EQ(cli_run::Run("decode --model z12 --quiet --record " + d + "/raw " + sample +
                           " -o /dev/null")
                  .status,
              0);
    ASSERT_EQ(
        cli_run::Run("rtcm -q --model z12 --msm 7 -o " + d + "/stream.rtcm3 " + sample).status, 0);
    ASSERT_EQ(cli_run::Run("rtcm -q --msm 7 -o " + d + "/fileset.rtcm3 " + d + "/raw").status, 0);
    const auto from_stream = Bodies_Of(d + "/stream.rtcm3", 1077);
    ASSERT_EQ(from_stream.size(), 300u);
    EXPECT_TRUE(from_stream == Bodies_Of(d + "/fileset.rtcm3", 1077));
}

TEST(RtcmCommand, RefusesWhatItCannotDo) {
    test_support::Temp_Dir dir;
    const std::string d = dir.Path().string();
    const std::string sample = cli_run::Source("examples/z12_sample.bin");
    struct Row {
        std::string args;
        int status;
        const char* says;
    } rows[] = {
        {"rtcm -o " + d + "/x.rtcm3 " + sample, 2, "--model"},
        {"rtcm --model z12 -o " + sample + " " + sample, 2, ""},
        {"rtcm --model z12 --msm 5 -o " + d + "/x.rtcm3 " + sample, 2, "--msm"},
        {"rtcm --model z12 --position 1,2 -o " + d + "/x.rtcm3 " + sample, 2, "--position"},
        {"rtcm --model z12 -o " + d + "/x.rtcm3 " + d + "/missing.bin", 1, "missing.bin"},
        {"serve --model z12 " + sample + " --to ftp://x", 2, "--to"},
        {"serve --model z12 " + sample + " --to ntrip://:99999/M", 2, "port"},
        {"serve --to tcp://127.0.0.1:1", 2, "needs files"},
        {"serve --to ntrip://127.0.0.1:1/M", 2, "--users"},
    };
    for (const Row& r : rows) {
        const cli_run::Result result = cli_run::Run(r.args);
        EXPECT_EQ(result.status, r.status) << r.args << "\n" << result.err;
        EXPECT_NE(result.err.find(r.says), std::string::npos) << r.args << "\n" << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(d + "/x.rtcm3"));
}

}  // namespace
