// The program's small pieces that commands share: calendar parsing and
// dates, satellite names, the recorder-name test of the same-file guard, the
// file written beside its target, and which reports a person sees.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "gps_calendar.h"
#include "model_choice.h"
#include "platform/host/select_decoder_type.h"
#include "progress.h"
#include "record_naming.h"
#include "replacing_file.h"
#include "report_display.h"
#include "run_summary.h"
#include "same_file_guard.h"
#include "support/temp_dir.h"

namespace {

// Reads the file afresh from disk, so it returns only what has already left a writer's buffer. The
// Replacing_File test depends on this.
std::string Text_Of(const std::string& path) {
    auto bytes = test_support::Temp_Dir::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

// A bare number must lie in 1 to 9999. A date yields the week that contains it, whatever its
// weekday: 2024-02-29 is 16125 days after 1980-01-06, and 16125 / 7 rounds down to 2303. The start
// date itself falls in week 0 and is refused just like the text "0", while 1980-01-13, seven days
// later, is the first date accepted. 4294967296 is 2^32, too large for an int, and must be refused
// rather than wrapped. Trailing characters spoil both forms.
TEST(Calendar, WeekReferencesAreRealDatesOrWeeksOneTo9999) {
    const struct {
        const char* text;
        std::optional<int> week;
    } cases[] = {
        {"1459", 1459},
        {"1", 1},
        {"9999", 9999},
        {"0", std::nullopt},
        {"10000", std::nullopt},
        {"4294967296", std::nullopt},
        {"-5", std::nullopt},
        {"14x", std::nullopt},
        {"2007-12-23", 1459},
        {"2024-02-29", 2303},
        {"2024-02-30", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2007-13-01", std::nullopt},
        {"1980-01-06", std::nullopt},
        {"1980-01-13", 1},
        {"2007-12-23x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gps_calendar::Parse_Week_Reference(c.text), c.week) << c.text;
}

// Three notations lead to the same scale of seconds since 1980-01-06: week:second, plain seconds,
// and a date with an optional time. 2007-12-26T02:27:31 is three days (259200) plus 8851 seconds
// into week 1459, hence 268051. A trailing Z changes nothing, and no leap seconds are applied. The
// second of the week must stay below 604800, and 24:00:00 is refused rather than carried into the
// next day.
TEST(Calendar, GpsTimesAndIsoDatesOnTheGpsScale) {
    const double week_1459 = 1459 * 604800.0;
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"1459:268051", week_1459 + 268051},
        {"1459:604800", std::nullopt},
        {"882671250", 882671250.0},
        {"2007-12-23", week_1459},
        {"2007-12-26T02:27:31Z", week_1459 + 268051},
        {"2007-12-26T02:27", week_1459 + 268020},
        {"2007-12-26T02:7", std::nullopt},
        {"2007-12-26 02:27:31.5", week_1459 + 268051.5},
        {"2007-12-26T24:00:00", std::nullopt},
        {"2007-02-30T00:00:00", std::nullopt},
        {"nan", std::nullopt},
        {"-1", std::nullopt},
    };
    // Exact comparison is sound here because the expected values, the half second included, are
    // all exactly representable as doubles.
    for (const auto& c : cases)
        EXPECT_EQ(gps_calendar::Parse_Gps_Time(c.text), c.seconds) << c.text;
    EXPECT_EQ(gps_calendar::Iso_Date_Time(week_1459 + 268051), "2007-12-26T02:27:31.000Z");
    EXPECT_EQ(gps_calendar::Iso_Date_Time(0.0), "1980-01-06T00:00:00.000Z");
    // Rounded to the millisecond, carried into the next day.
    EXPECT_EQ(gps_calendar::Iso_Date_Time(86399.9996), "1980-01-07T00:00:00.000Z");
    // Times before the start of the scale and NaN have no date, and the result is an empty string
    // rather than an error.
    EXPECT_EQ(gps_calendar::Iso_Date_Time(-1.0), "");
    EXPECT_EQ(gps_calendar::Iso_Date_Time(std::nan("")), "");
}

// The receiver's numbering is split by range: 5 stays G05, 40 becomes R03 (40 - 37), 122 becomes
// S22 (122 - 100), while 0 and 33 belong to no range and give an empty name. The flag of
// Signal_Name matters for type 2, where it turns C2W into C2P. Canonical_Sat raises the letter's
// case and pads to two digits, but refuses numbers above 32 for G or 24 for R, as well as a third
// digit.
TEST(Naming, SatellitesAndSignalsAsUsersKnowThem) {
    EXPECT_EQ(record_naming::Sat_Of_Sv(5), "G05");
    EXPECT_EQ(record_naming::Sat_Of_Sv(40), "R03");
    EXPECT_EQ(record_naming::Sat_Of_Sv(122), "S22");
    EXPECT_EQ(record_naming::Sat_Of_Sv(0), "");
    EXPECT_EQ(record_naming::Sat_Of_Sv(33), "");
    EXPECT_STREQ(record_naming::Signal_Name(0, false), "C1C");
    EXPECT_STREQ(record_naming::Signal_Name(1, false), "C1W");
    EXPECT_STREQ(record_naming::Signal_Name(2, false), "C2W");
    EXPECT_STREQ(record_naming::Signal_Name(2, true), "C2P");
    EXPECT_EQ(record_naming::Canonical_Sat("g5"), "G05");
    EXPECT_EQ(record_naming::Canonical_Sat("R03"), "R03");
    for (const char* bad : {"G33", "R25", "X01", "G", "G5x", "G005"})
        EXPECT_EQ(record_naming::Canonical_Sat(bad), "") << bad;
}

// The accepted forms are strict about position: BMUC1107.357 fails because a digit stands where A
// stands in BMUC1A07.357, and BMUC1A07.35 because its extension is one digit short. Question marks
// are accepted in the four site places, and the ALM form has no site at all.
TEST(SameFileGuard, RecorderFileNames) {
    for (const char* name : {"BMUC1A07.357", "E????X94.076", "ALM07.357"})
        EXPECT_TRUE(same_file_guard::Is_Recorder_File_Name(name)) << name;
    for (const char* name : {"BMUC1A07.35", "x.bin", "BMUC1107.357", "ALM07357", "CMUC1A07.357"})
        EXPECT_FALSE(same_file_guard::Is_Recorder_File_Name(name)) << name;
}

// In the short names the character before the dot is 0 or an hour letter from a to x, one for each
// of 24 hours, so y is refused. Case does not matter, and the long .rnx form counts too.
TEST(SameFileGuard, RinexFileNamesInTheOutputDirectoryAreRefusedAsInputs) {
    for (const char* name :
         {"muc13600.07o", "muc1360a.07n", "MUC1360x.07g", "MUC100DEU_R_20073600000_01D_30S_MO.rnx"})
        EXPECT_TRUE(same_file_guard::Is_Rinex_File_Name(name)) << name;
    for (const char* name : {"muc1360y.07o", "muc13600.07x", "muc1360.07o", "z12_sample.bin"})
        EXPECT_FALSE(same_file_guard::Is_Rinex_File_Name(name)) << name;

    test_support::Temp_Dir dir;
    const std::string rinex = dir.Write("muc13600.07o", "x");
    const std::string stream = dir.Write("stream.bin", "x");
    const std::string folder = dir.Path().string();
    // An input is reported only when both conditions hold: its name is a RINEX name and it lies in
    // the output directory. stream.bin fails the first condition, and rinex fails the second once
    // the output goes to the subdirectory "new".
    EXPECT_EQ(same_file_guard::Input_Overwritten_By_Rinex(folder, {stream, rinex}), rinex);
    EXPECT_EQ(same_file_guard::Input_Overwritten_By_Rinex(folder, {stream}), std::nullopt);
    EXPECT_EQ(same_file_guard::Input_Overwritten_By_Rinex(folder + "/new", {rinex}), std::nullopt);
}

TEST(ReplacingFile, TheTargetChangesOnlyOnCommit) {
    test_support::Temp_Dir dir;
    const std::string target = dir.Write("out.txt", "old");
    std::string error;
    {
        Replacing_File file;
        ASSERT_TRUE(file.Open(target, error)) << error;
        std::fputs("new", file.File());
        // Without this flush the new text could still sit in the stdio buffer, and the unchanged
        // target would prove nothing.
        std::fflush(file.File());
        EXPECT_EQ(Text_Of(target), "old");
    }  // abandoned
    EXPECT_EQ(Text_Of(target), "old");
    // Counting the directory's entries shows that the abandoned temporary file is gone: only
    // out.txt may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    Replacing_File file;
    ASSERT_TRUE(file.Open(target, error)) << error;
    std::fputs("new", file.File());
    // Nothing is flushed by hand this time, and file is still alive when the target is read below,
    // so Commit itself must bring the buffered text into place.
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Text_Of(target), "new");
    // Not a regular file: written directly; a directory: refused.
    Replacing_File device;
    EXPECT_TRUE(device.Open("/dev/null", error));
    Replacing_File folder;
    EXPECT_FALSE(folder.Open(dir.Path().string(), error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

// Fields not set here keep the defaults of Report.
Report Report_Of(int number, int status, const std::string& text = "text") {
    Report r;
    r.number = number;
    r.status = status;
    r.text = text;
    return r;
}

// Line_For gives the line to show, or nothing. Quiet mode drops an ordinary warning such as 212,
// but lets errors through and also REPORT_WEEK_ASSUMED, which has the same warning status and is
// picked out by its number.
TEST(ReportDisplay, WhoSeesWhatAndHowOften) {
    Report_Display normal(false, false), quiet(true, false), verbose(false, true);
    EXPECT_FALSE(normal.Line_For(Report_Of(236, REPORT_INFO)));
    EXPECT_TRUE(verbose.Line_For(Report_Of(236, REPORT_INFO)));
    EXPECT_TRUE(normal.Line_For(Report_Of(212, REPORT_WARNING)));
    EXPECT_FALSE(quiet.Line_For(Report_Of(212, REPORT_WARNING)));
    EXPECT_TRUE(quiet.Line_For(Report_Of(5001, REPORT_ERROR)));
    EXPECT_TRUE(quiet.Line_For(Report_Of(REPORT_WEEK_ASSUMED, REPORT_WARNING)));

    // A fresh display, because Line_For keeps a count per report number. Of 25 calls the first 20
    // give a line, and the other 5 appear in Not_Shown and in the single closing line, where an
    // ellipsis replaces the parts that vary between occurrences.
    Report_Display display(false, false);
    int shown = 0;
    for (int i = 0; i < 25; ++i) shown += display.Line_For(Report_Of(299, REPORT_WARNING)) ? 1 : 0;
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(display.Not_Shown(299), 5u);
    ASSERT_EQ(display.Closing_Lines().size(), 1u);
    EXPECT_EQ(display.Closing_Lines()[0],
              "\u2026 5 more of #299 (Ephemeris of PRN \u2026 requested)");

    // Raw ESC and 0xFF bytes from the data must come out as the visible characters \x1b and \xff;
    // an ESC [2J sent unchanged would clear the person's terminal.
    auto line =
        normal.Line_For(Report_Of(201, REPORT_WARNING, "Unknown message tag 'A\x1b[2J\xff'"));
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("'A\\x1b[2J\\xff'"), std::string::npos) << *line;
    EXPECT_EQ(line->find('\x1b'), std::string::npos);
}

// The summary's report lines carry the first occurrence's text in full.
TEST(RunSummary, EachReportNumberWithItsCountAndFirstText) {
    Run_Summary summary;
    // Two texts under one number: the count must reach 2 while PRN 5 and week 1459 stay, since the
    // second text must not replace the first.
    summary.Count_Report(Report_Of(283, REPORT_WARNING, "Receiver week from PRN 5 (week 1459)"));
    summary.Count_Report(Report_Of(283, REPORT_WARNING, "Receiver week from PRN 7 (week 1460)"));
    summary.Count_Report(Report_Of(201, REPORT_WARNING, "Unknown message tag 'A\x1b'"));
    const std::string text = summary.Text();
    EXPECT_NE(text.find("#283          2  Receiver week from PRN 5 (week 1459)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("#201          1  Unknown message tag 'A\\x1b'"), std::string::npos)
        << text;
    // An ellipsis would mean that the shortened wording of the closing lines had been used instead
    // of the full text.
    EXPECT_EQ(text.find("\u2026"), std::string::npos) << text;
}

TEST(ModelChoice, TheModulesListOffersTheModelsByTheirOptionNames) {
    // The chooser is installed for the whole process, so it is cleared again after the dialog has
    // run, and later tests do not meet it.
    Install_Model_Chooser();
    std::istringstream answer("5\n");
    std::ostringstream shown;
    // From here the dialog reads its answer from the string and its prompt is captured. Both
    // buffers must be put back before answer and shown are destroyed, or std::cin and std::cerr
    // would point at dead objects.
    auto* in = std::cin.rdbuf(answer.rdbuf());
    auto* err = std::cerr.rdbuf(shown.rdbuf());
    CSelectDecoderType dialog(CString("ashtech"), nullptr);
    // The module's entries, in its order.
    for (const auto& [label, id] : platform::Choice_List{{" Ashtech G12", 20},
                                                         {" Ashtech GG24", 25},
                                                         {" Ashtech Z12", 30},
                                                         {" Ashtech uZ", 31}})
        dialog.Add(CString(label.c_str()), id);
    dialog.DoModal();
    std::cin.rdbuf(in);
    std::cerr.rdbuf(err);
    CSelectDecoderType::Set_Chooser({});
    // The names of --model, in its order: the fifth is z18.
    EXPECT_EQ(dialog.GetSelected(), 35);
    for (const char* name : {"z12 (Ashtech Z-12)", "uz12 (Ashtech uZ-12 / Z-FX)",
                             "sca12 (Ashtech SCA-12)", "gg24 (Ashtech GG24)", "z18 (Ashtech Z-18)",
                             "nd2200 (Nordivane 2200)", "nd2204 (Nordivane 2204)"})
        EXPECT_NE(shown.str().find(name), std::string::npos) << name << "\n" << shown.str();
    EXPECT_EQ(shown.str().find("Ashtech G12"), std::string::npos) << shown.str();
}

// Half of the bytes in 2 seconds is 25 MB/s, so the remaining 50 MB need another 2 s. A megabyte
// here is 1,000,000 bytes.
TEST(Progress, ShowsEpochsBesideBytes) {
    const std::string text = Progress_Line::Text(50'000'000, 100'000'000, 2.0, 1234);
    EXPECT_NE(text.find("50.0 MB / 100.0 MB ( 50%)"), std::string::npos) << text;
    EXPECT_NE(text.find("1234 epochs"), std::string::npos) << text;
    EXPECT_NE(text.find("2 s left"), std::string::npos) << text;
}

}  // namespace
