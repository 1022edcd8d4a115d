// Each bundled sample recorded as a fileset and read back: the files decode
// to the records of the stream behind them, with the same reports, and
// recording them again gives the same files byte for byte.
#include <gtest/gtest.h>

#include "rawfiles/rawfiles_support.h"

namespace {

using rawfiles_test::Decode;
using rawfiles_test::Split;

// Catalogue numbers that only decoding the files gives: the week used and a
// missing S file (the reader), and the requests for the ephemerides that the
// receiver sent before the recording began (the decoder).
bool Files_Only(int number) {
    return number == 299 || (number >= 5900 && number < 6000);
}

TEST(Sample_Filesets, DecodeLikeTheirStreamAndRecordAgainByteForByte) {
    const struct {
        const char* sample;
        const char* model;
    } samples[] = {{"examples/z12_sample.bin", "z12"}, {"examples/gg24_sample.bin", "gg24"}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.sample);
        test_support::Temp_Dir dir;
        const auto first = dir.Path() / "first", second = dir.Path() / "second";
        const cli_run::Result stream_run =
            Decode(std::string("--model ") + s.model + " --record " + first.string() + " " +
                       cli_run::Source(s.sample),
                   "stream");
        ASSERT_EQ(stream_run.status, 0) << stream_run.err;
        const std::string b_file = rawfiles_test::File_Starting(first, 'B');
        ASSERT_FALSE(b_file.empty());
        // No --model: the B header names the receiver.
        const cli_run::Result files_run =
            Decode("--record " + second.string() + " " + b_file, "files");
        ASSERT_EQ(files_run.status, 0) << files_run.err;

        EXPECT_EQ(rawfiles_test::Files_In(first), rawfiles_test::Files_In(second));

        // The files hold everything from the first epoch on, but the UTC and
        // ionosphere parameters; the stream also gives the ephemerides sent
        // before it.
        const rawfiles_test::Decoded stream = Split(stream_run.out), files = Split(files_run.out);
        std::vector<std::string> expected;
        bool recording = false;
        for (const std::string& line : stream.records) {
            const std::string type = nlohmann::json::parse(line)["type"];
            recording = recording || type == "pos";
            if (type != "utc" && type != "iono" && (recording || type != "eph"))
                expected.push_back(line);
        }
        // The stream's first epoch comes before any position and is lost
        // there; the files date it (their week is known), so it leads theirs.
        ASSERT_FALSE(files.records.empty());
        const nlohmann::json first_epoch = nlohmann::json::parse(files.records.front());
        EXPECT_EQ(first_epoch["type"], "obs");
        EXPECT_EQ(first_epoch["sec"], nlohmann::json::parse(expected.front())["sec"]);
        EXPECT_EQ(std::vector<std::string>(files.records.begin() + 1, files.records.end()),
                  expected);
        EXPECT_EQ(files.Count("obs"), files.Count("pos"));

        std::map<int, int> stream_reports, files_reports;
        for (auto [number, count] : stream.reports)
            // 239: the stream's first epoch, before the receiver time was known.
            if (!Files_Only(number) && number != 239) stream_reports[number] = count;
        for (auto [number, count] : files.reports)
            if (!Files_Only(number)) files_reports[number] = count;
        EXPECT_EQ(files_reports, stream_reports);

        // The quality checks read the fileset as well, without --model.
        const cli_run::Result qc = cli_run::Run("qc " + b_file, "qc");
        EXPECT_EQ(qc.status, 0) << qc.err;
        EXPECT_NE(qc.out.find("SUM "), std::string::npos) << qc.out;
    }
}

// The recorder writes the S file beside each B file, as the maker's download
// program does: reading the recording back warns of nothing missing, and
// its RINEX has the antenna height and receiver of the recording run.
TEST(Sample_Filesets, TheRecordingHasItsSiteFile) {
    test_support::Temp_Dir dir;
    const auto raw = dir.Path() / "raw";
    const cli_run::Result recorded =
        cli_run::Run("decode -q --model z12 --antenna-height 1.5 --record " + raw.string() + " " +
                         cli_run::Source("examples/z12_sample.bin") + " > /dev/null",
                     "site");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string b_file = rawfiles_test::File_Starting(raw, 'B');
    const std::string s_file = rawfiles_test::File_Starting(raw, 'S');
    ASSERT_FALSE(s_file.empty());
    EXPECT_EQ(std::filesystem::path(s_file).filename().string().substr(1),
              std::filesystem::path(b_file).filename().string().substr(1));
    const cli_run::Result read_back = cli_run::Run("decode " + b_file + " > /dev/null", "back");
    ASSERT_EQ(read_back.status, 0) << read_back.err;
    EXPECT_EQ(read_back.err.find("#5941"), std::string::npos) << read_back.err;
    const auto rinex = dir.Path() / "rinex";
    const cli_run::Result converted =
        cli_run::Run("rinex -o " + rinex.string() + " " + b_file, "site_rinex");
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string header =
        cli_run::Read_File(converted.out.substr(0, converted.out.find('\n')));
    EXPECT_NE(header.find("        1.5000        0.0000        0.0000                  ANTENNA: "
                          "DELTA H/E/N"),
              std::string::npos)
        << header.substr(0, 2000);
    EXPECT_NE(header.find("ASHTECH Z-XII3      4PRT"), std::string::npos);
}

}  // namespace
