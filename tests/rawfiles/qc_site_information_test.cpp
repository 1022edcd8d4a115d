// ashtech qc of a fileset takes the antenna height from its S file (the mean
// of the heights before and after); without one it says it was not given.
#include <gtest/gtest.h>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"

namespace {

// Runs the qc command on two filesets that differ only in having an S file, and reads the antenna
// height line of the text it prints. Both B files are written from one fixture, so a difference in
// that line can come only from the S file.
TEST(Qc_Fileset, AntennaHeightFromTheSFile) {
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "with");
    std::filesystem::create_directories(dir.Path() / "without");
    rawfiles_test::B_File_Fixture b("Z-XII3", "1C00", "4PRT", 1459, 3);
    for (int n = 0; n < 5; ++n)
        b.Epoch(rawfiles_test::Position("SIT1", 30.0 + n),
                {rawfiles_test::Satellite(5, 1), rawfiles_test::Satellite(7, 2)});
    // The same file name in two folders: siblings are looked for beside the B file, so the S file
    // in "with" must not reach the run on "without".
    const std::string with = dir.Write("with/BSIT1A07.357", b.Bytes());
    const std::string without = dir.Write("without/BSIT1A07.357", b.Bytes());
    dir.Write("with/SSIT1A07.357",
              "************ SITE INFORMATION *********************************\r\n"
              "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n"
              "SIT1  211036  1459   30        A  ___ ___ ____ ___ _____________  GEODETIC\r\n"
              "\r\n"
              "          HI   T-DRY T-WET  HUMIDITY  PRESSURE\r\n"
              "BEFORE  1.2600    0     0      0        0.0\r\n"
              "AFTER   1.2620    0     0      0        0.0\r\n"
              "\r\n"
              "RECEIVER Type:   Z-XII3 Nav: 1C00  Channel: 1C00  Options: C23\r\n"
              "***************************************************************\r\n");
    const cli_run::Result r = cli_run::Run("qc " + with, "qc");
    EXPECT_EQ(r.status, 0) << r.err;
    // (1.2600 + 1.2620) / 2 = 1.2610, which neither the BEFORE nor the AFTER height alone would
    // print.
    EXPECT_NE(r.out.find("Antenna height  1.2610 m"), std::string::npos) << r.out;
    const cli_run::Result none = cli_run::Run("qc " + without, "qc");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("Antenna height  (not given)"), std::string::npos) << none.out;
}

}  // namespace
