// The batch mode: every fileset of an archive converted on its own, several
// at a time; a failed fileset fails the batch while the others still finish;
// --shard takes one machine's share.
#include <gtest/gtest.h>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"

namespace {

using rawfiles_test::B_File_Fixture;
using rawfiles_test::Position;
using rawfiles_test::Satellite;

// Four sessions of one day in an archive of two folders; the third is no B file.
void Write_Archive(const test_support::Temp_Dir& dir) {
    // Creates both levels at once; the files at the top and in day357 need their folders to exist
    // before they are written.
    std::filesystem::create_directories(dir.Path() / "archive/day357");
    const char* names[] = {"archive/BSIT1A07.357", "archive/BSIT1B07.357",
                           "archive/day357/BSIT2A07.357", "archive/day357/BSIT2B07.357"};
    for (int i = 0; i < 4; ++i) {
        // Each session gets a fixture of its own, so its bytes hold one header and its own epochs
        // only.
        B_File_Fixture b("Z-XII3", "1C00", "4PRT", 1459, 3);
        // The A sessions (i = 0, 2) start 30 s into the week and the B sessions an hour later, at
        // 3630 s, so two sessions of one site never overlap.
        const double start = (i % 2) * 3600.0 + 30.0;
        // The length grows with the index: 5, 6 and 8 epochs for the three good files. The totals
        // checked by the tests rest on these numbers.
        for (int n = 0; n < 5 + i; ++n)
            b.Epoch(Position("SITE", start + n), {Satellite(5, 1), Satellite(7, 2)});
        // The name still matches a B file, so the batch picks it up as a fileset and fails on its
        // content.
        if (i == 2)
            dir.Write(names[i], "not a B file");
        else
            dir.Write(names[i], b.Bytes());
    }
}

TEST(Batch, EveryFilesetOnItsOwnAndAFailureFailsTheBatch) {
    test_support::Temp_Dir dir;
    Write_Archive(dir);
    const auto out = dir.Path() / "out";
    // Two jobs for four filesets, so filesets run side by side and the bad one must not stop the
    // others.
    const cli_run::Result r = cli_run::Run("decode --format jsonl --batch " + out.string() +
                                               " --jobs 2 -r " + (dir.Path() / "archive").string(),
                                           "batch");
    // One failure is enough for status 1, although three filesets are converted.
    EXPECT_EQ(r.status, 1) << r.err;
    // Each output at its fileset's place under the archive.
    for (const char* good : {"BSIT1A07.357", "BSIT1B07.357", "day357/BSIT2B07.357"}) {
        SCOPED_TRACE(good);
        // The suffix is added to the whole input name, so BSIT1A07.357 becomes BSIT1A07.357.jsonl.
        const std::string jsonl =
            cli_run::Read_File((out / (std::string(good) + ".jsonl")).string());
        // One position record per epoch, and the shortest session has 5.
        EXPECT_GT(rawfiles_test::Split(jsonl).Count("pos"), 4);
        EXPECT_NE(r.err.find(std::filesystem::path(good).filename().string()), std::string::npos)
            << "a row of the summary";
    }
    EXPECT_NE(r.err.find("BSIT2A07.357"), std::string::npos);
    EXPECT_NE(r.err.find("FAILED"), std::string::npos);
    EXPECT_NE(r.err.find("4 filesets, 1 failed"), std::string::npos) << r.err;
    // The row of the first session: the 5 observation epochs its output holds,
    // 2 satellites, its first and last epoch.
    EXPECT_NE(r.err.find("5     2  2007-12-23 00:00:30  2007-12-23 00:00:34"), std::string::npos)
        << r.err;
    EXPECT_EQ(rawfiles_test::Split(cli_run::Read_File((out / "BSIT1A07.357.jsonl").string()))
                  .Count("obs"),
              5);
    // 5 + 6 + 8 epochs; the failed fileset adds neither epochs nor a file.
    EXPECT_NE(r.err.find("19 epochs, 3 files written"), std::string::npos) << r.err;
}

TEST(Batch, ShardsSplitTheArchiveWithoutOverlap) {
    test_support::Temp_Dir dir;
    Write_Archive(dir);
    std::set<std::string> seen;
    for (const char* shard : {"1/2", "2/2"}) {
        // The first character of the shard gives out1 and out2. With separate folders, a fileset
        // converted by both shards shows up twice instead of being overwritten.
        const auto out = dir.Path() / (std::string("out") + shard[0]);
        // The status is not checked here, since one of the shards also holds the bad fileset.
        cli_run::Run("decode --quiet --batch " + out.string() + " --shard " + shard + " -r " +
                         (dir.Path() / "archive").string(),
                     "shard");
        size_t here = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
            // The stem drops only .jsonl and the folder; names stay distinct because no two
            // filesets share a file name.
            const std::string name = entry.path().stem().string();
            if (entry.path().extension() != ".jsonl") continue;
            EXPECT_TRUE(seen.insert(name).second) << name << " in two shards";
            ++here;
        }
        EXPECT_GE(here, 1u) << shard;
    }
    EXPECT_EQ(seen.size(), 3u);  // the one that is no B file gives no output
    // An index below 1, an index above the count, no slash, and no numbers. Status 2 sets a bad
    // argument apart from the 1 of a failed fileset.
    for (const char* wrong : {"0/2", "3/2", "2", "a/b"}) {
        const cli_run::Result r =
            cli_run::Run("decode --quiet --batch " + (dir.Path() / "x").string() + " --shard " +
                             wrong + " " + dir.Path().string(),
                         "bad_shard");
        EXPECT_EQ(r.status, 2) << wrong;
    }
}

}  // namespace

namespace {

TEST(Batch, RinexConvertsEachSessionIntoFilesOfItsOwn) {
    test_support::Temp_Dir dir;
    Write_Archive(dir);
    // Differs from BSIT1A07.357 only in its first letter, so it joins that fileset and the count
    // below stays at 4. Its week 435 is 1459 less 1024.
    dir.Write("archive/SSIT1A07.357",
              "************ SITE INFORMATION *********************************\r\n"
              "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n"
              "SIT1  211036  435    386319    A  ___ ___ ____ ___ _____________  GEODETIC\r\n"
              "\r\n"
              "          HI   T-DRY T-WET  HUMIDITY  PRESSURE\r\n"
              "BEFORE  1.2600    0     0      0        0.0\r\n"
              "AFTER   1.2620    0     0      0        0.0\r\n"
              "\r\n"
              "RECEIVER Type:   Z-XII3 Nav: 1C00  Channel: 1C00  Options: C23\r\n"
              "***************************************************************\r\n");
    const auto out = dir.Path() / "out";
    const cli_run::Result r = cli_run::Run(
        "rinex -o " + out.string() + " --jobs 2 -r " + (dir.Path() / "archive").string(), "rinex");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("4 filesets, 1 failed"), std::string::npos) << r.err;
    // Two sessions of one site and day: a file each, by session (A 0, B 1).
    for (const char* name : {"sit13570.07o", "sit13571.07o", "day357/sit23571.07o"})
        EXPECT_TRUE(std::filesystem::exists(out / name)) << name << "\n" << r.err;
    const std::string header = cli_run::Read_File((out / "sit13570.07o").string());
    // The height is the mean of the two readings, (1.2600 + 1.2620) / 2 = 1.2610. The spaces
    // matter: three 14-column numbers, then the label from column 61.
    EXPECT_NE(header.find("        1.2610        0.0000        0.0000                  ANTENNA: "
                          "DELTA H/E/N"),
              std::string::npos)
        << header.substr(0, 2000);
    // Both readings stay in the header, as the mean alone would hide their difference.
    EXPECT_NE(header.find("BEFORE 1.2600 AFTER 1.2620"), std::string::npos);
}

}  // namespace
