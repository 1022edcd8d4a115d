// What real filesets contain and the program must survive: a rover's site
// changing inside one file, 1, 20 and 30 s epochs with gaps, a 1-ms clock
// step, epochs without raw records, a signal with a warning beside a good
// C/A, files cut short, missing siblings and mislabelled files.
#include <gtest/gtest.h>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"
#include "support/record_order.h"

namespace {

using rawfiles_test::B_File_Fixture;
using rawfiles_test::Decode;
using rawfiles_test::Position;
using rawfiles_test::Satellite;
using rawfiles_test::Split;

constexpr uint32_t WEEK = 1459;  // the week of 2007-12-23, day 357
const char* const B_NAME = "BROV1A07.357";

// A rover session: ROV1, "????" while moving, then ROV2; the epochs of
// second 61 and 62 carry no raw records, second 92.999 is a 1-ms clock step,
// satellite 9 has a warning on L1 in the last epoch, and the smoothing
// corrections are negative, zero, minus zero and positive.
B_File_Fixture Rover(int blocks = 3) {
    B_File_Fixture b("Z-XII3", "1C00", "4PRT", WEEK, blocks);
    std::vector<RAWDATA> sky = {Satellite(5, 1), Satellite(9, 2, 0), Satellite(12, 3, 4567)};
    sky[1].obs[2].smoothing = -0.0f;  // the sign bit on a zero magnitude
    for (double t : {30.0, 31.0, 32.0}) b.Epoch(Position("ROV1", t), sky);
    for (double t : {61.0, 62.0}) b.Epoch(Position("????", t), {});
    b.Epoch(Position("????", 92.999), sky);
    for (double t : {120.0, 150.0}) b.Epoch(Position("ROV2", t), sky);
    std::vector<RAWDATA> warned = sky;
    warned[1].obs[1].warning = 0x08;
    b.Epoch(Position("ROV2", 180.0), warned);
    return b;
}

TEST(Fileset_Edges, RoverSessionSurvivesDecodingAndRecordingWhole) {
    test_support::Temp_Dir dir;
    const std::vector<unsigned char> b = Rover().Bytes();
    const std::string path = dir.Write(B_NAME, b);
    const auto out = dir.Path() / "out";
    const cli_run::Result r = Decode("--record " + out.string() + " " + path, "rover");
    ASSERT_EQ(r.status, 0) << r.err;
    const rawfiles_test::Decoded d = Split(r.out);
    EXPECT_EQ(d.Count("pos"), 9);
    // The first epoch comes before its position: the files give the week,
    // so it waits for that position and keeps its time.
    EXPECT_EQ(d.Count("obs"), 7);
    EXPECT_EQ(d.reports.count(212), 1u) << "the L1 warning of satellite 9";
    EXPECT_EQ(test_support::Temp_Dir::Read((out / B_NAME).string()), b);
}

TEST(Fileset_Edges, CutShortFilesKeepTheirWholeEpochsAndNameTheOffset) {
    const std::vector<unsigned char> whole = Rover().Bytes();
    const std::vector<unsigned char> c_a_only = Rover(1).Bytes();
    std::vector<unsigned char> cut(whole.begin(), whole.end() - 10);
    // The header claims three blocks, the records hold one.
    std::vector<unsigned char> wrong_blocks = c_a_only;
    wrong_blocks[B_Header_Layout::BLOCKS] = 3;
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        int report;
    } cases[] = {{"last record cut", cut, 5902}, {"three blocks claimed", wrong_blocks, 5903}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        const std::string path = dir.Write(B_NAME, c.bytes);
        const cli_run::Result r = Decode(path, "cut");
        ASSERT_EQ(r.status, 0) << r.err;
        const rawfiles_test::Decoded d = Split(r.out);
        ASSERT_EQ(d.reports.count(c.report), 1u) << r.out;
        EXPECT_TRUE(rawfiles_test::Has_Report_Mentioning(d, c.report, path));
        EXPECT_GE(d.Count("pos"), 1);
        EXPECT_LT(d.Count("pos"), 9);
    }
    // The cut file names the byte where its last epoch begins.
    test_support::Temp_Dir dir;
    const cli_run::Result r = Decode(dir.Write(B_NAME, cut), "cut_offset");
    const size_t last_epoch = whole.size() - sizeof(PBN_RECORD) - 3 * sizeof(RAWDATA);
    EXPECT_TRUE(
        rawfiles_test::Has_Report_Mentioning(Split(r.out), 5902, std::to_string(last_epoch)));
    EXPECT_EQ(Split(r.out).Count("pos"), 8);
}

TEST(Fileset_Edges, MissingSiblingsAreNamedOnceAndDecodingGoesOn) {
    test_support::Temp_Dir dir;
    const std::string path = dir.Write(B_NAME, Rover().Bytes());
    const rawfiles_test::Decoded d = Split(Decode(path, "siblings").out);
    EXPECT_EQ(d.reports.at(5941), 2);  // E and S
    EXPECT_TRUE(rawfiles_test::Has_Report_Mentioning(d, 5941, "no E file"));
    EXPECT_EQ(d.Count("pos"), 9);
}

TEST(Fileset_Edges, FilesAreReadForWhatTheyHoldOrRefused) {
    test_support::Temp_Dir dir;
    // A B file under another name is read as a B file, without --model.
    const std::string b_elsewhere = dir.Write("capture.dat", Rover().Bytes());
    EXPECT_EQ(Split(Decode(b_elsewhere, "b_as_dat").out).Count("pos"), 9);

    // A receiver stream named like a B file is read as a stream.
    const std::string stream_as_b = dir.Write(
        "BMUC1A07.357", test_support::Temp_Dir::Read(cli_run::Source("examples/z12_sample.bin")));
    const rawfiles_test::Decoded as_stream =
        Split(Decode("--model z12 " + stream_as_b, "stream_as_b").out);
    EXPECT_EQ(as_stream.reports.count(5942), 1u);
    EXPECT_EQ(as_stream.Count("pos"), 300);

    // Anything else under a raw file's name is refused, with the reason.
    const struct {
        const char* name;
        std::string content;
        const char* reason;
    } refused[] = {
        {"BMUC1B07.357", std::string("\x01\x02garbage", 9), "neither a B header"},
        {"EMUC1A07.357", std::string(129, '\x05'), "ephemeris (E) file"},
        {"SMUC1A07.357", "************ SITE INFORMATION ****\r\n", "site information"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const cli_run::Result r = Decode("--model z12 " + dir.Write(c.name, c.content), "refused");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace

namespace {

TEST(Fileset_Replay, SeveralFilesetsPlayTogetherInTimeOrder) {
    test_support::Temp_Dir dir;
    // The base observes at even seconds, the rover at odd ones.
    B_File_Fixture base("Z-XII3", "1C00", "4PRT", WEEK, 3),
        moving("Z-XII3", "1C00", "4PRT", WEEK, 3);
    for (double t = 30.0; t < 50.0; t += 2.0) {
        base.Epoch(Position("BASE", t), {Satellite(5, 1)});
        moving.Epoch(Position("ROV1", t + 1.0), {Satellite(7, 1)});
    }
    std::filesystem::create_directory(dir.Path() / "base");
    dir.Write("base/BBASEA07.357", base.Bytes());
    const std::string rover = dir.Write(B_NAME, moving.Bytes());
    const cli_run::Result r = cli_run::Run(
        "replay --quiet --format jsonl " + (dir.Path() / "base").string() + " " + rover, "replay");
    ASSERT_EQ(r.status, 0) << r.err;
    // The replay grants observation epochs in turn; positions without
    // observations ride along with the next one.
    std::map<std::string, int> epochs;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["type"] == "obs") ++epochs[j["receiver"]];
    }
    EXPECT_EQ(epochs.size(), 2u);
    EXPECT_EQ(epochs[rover], 10);
    // Every timed record of any receiver is no earlier than the one before it.
    EXPECT_EQ(test_support::First_Record_Out_Of_Time_Order(r.out), "");
}

}  // namespace
