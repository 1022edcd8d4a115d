// The week of a fileset whose B header gives none (week word 0, as in the
// maker's own recordings): which of the file name's date, the S file's WEEK
// and the E file's ephemerides wins, and the report that names a source that
// disagrees. A file of zeros after its last epoch ends the reading once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/fileset.h"
#include "rawfiles/rawfiles_support.h"
#include "rawfiles/stream_rebuilder.h"
#include "support/report_capture.h"

namespace {

using rawfiles_test::B_File_Fixture;
using rawfiles_test::Position;
using rawfiles_test::Satellite;

// 1994 day 76 (17 March) is a Thursday of GPS week 740; day 79 the Sunday
// that begins week 741.
constexpr double THURSDAY_TOW = 4 * 86400.0 + 3600.0;

bool Report_Names(const test_support::Report_Capture& reports, int number,
                  const std::string& text) {
    for (const Report& r : reports.With_Number(number)) {
        std::string all = r.text;
        for (const std::string& a : r.args) all += " " + a;
        if (all.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(Fileset_Week, HeaderWeekZeroTakesTheBestSourceAndNamesTheOneThatDisagrees) {
    const struct {
        const char* b_name;  // a maker's name carries the date
        uint32_t header_week;
        std::optional<int> s_week, e_week;
        double first_tow;
        std::optional<int> week;  // none: not resolved
        const char* source;       // the source taken, as reported
        const char* disagreeing;  // the source reported against it, or ""
    } cases[] = {
        {"B0810A94.076", 0, {}, {}, THURSDAY_TOW, 740, "file name's date", ""},
        {"B0810A94.076", 0, 740, 740, THURSDAY_TOW, 740, "file name's date", ""},
        // A rover's S file 19 weeks off: the name wins and the S file is named.
        {"B0810A94.076", 0, 759, 740, THURSDAY_TOW, 740, "file name's date", "S file's WEEK"},
        {"B0810A94.076", 0, {}, 743, THURSDAY_TOW, 740, "file name's date", "E file"},
        // Ephemerides of the week after still agree.
        {"B0810A94.076", 0, {}, 741, THURSDAY_TOW, 740, "file name's date", ""},
        // Sunday's file whose first epoch is Saturday's last: the week before.
        {"B0810A94.079", 0, {}, {}, 604790.0, 740, "file name's date", ""},
        {"session.dat", 0, 740, 741, THURSDAY_TOW, 740, "S file's WEEK", ""},
        {"session.dat", 0, {}, 740, THURSDAY_TOW, 740, "E file", ""},
        {"session.dat", 0, {}, {}, THURSDAY_TOW, {}, "", ""},
        // A header that gives its week keeps it; a name that disagrees is named.
        {"B0810A94.076", 745, {}, {}, THURSDAY_TOW, 745, "B header", "file name's date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.b_name) + " S " + std::to_string(c.s_week.value_or(-1)) + " E " +
                     std::to_string(c.e_week.value_or(-1)));
        test_support::Temp_Dir dir;
        B_File_Fixture b("Z-XII3", "1C00", "4PRT", c.header_week, 3);
        b.Epoch(Position("0810", c.first_tow), {Satellite(5, 1)});
        b.Epoch(Position("0810", c.first_tow + 20.0), {Satellite(5, 1)});
        rawfiles::Fileset set = rawfiles::Fileset_Of(dir.Write(c.b_name, b.Bytes()));
        if (c.s_week)
            set.s = dir.Write("S-file", rawfiles_test::Site_Text("0810", *c.s_week, c.first_tow));
        if (c.e_week) set.e = dir.Write("E-file", rawfiles_test::Gps_E_Record(5, *c.e_week, 7200));

        test_support::Report_Capture reports;
        const rawfiles::Rebuilt_Fileset r = rawfiles::Rebuild_Stream(set);
        if (!c.week) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.stream.empty()) << "no record leaves the reader without its week";
            EXPECT_EQ(reports.Count(5947), 1) << reports.Dump();
            continue;
        }
        ASSERT_TRUE(r.ok) << reports.Dump();
        EXPECT_EQ(r.week, *c.week);
        EXPECT_NE(r.week_source.find(c.source), std::string::npos) << r.week_source;
        EXPECT_TRUE(Report_Names(reports, 5940, c.source)) << reports.Dump();
        if (*c.disagreeing) {
            EXPECT_EQ(reports.Count(5946), 1) << reports.Dump();
            EXPECT_TRUE(Report_Names(reports, 5946, c.disagreeing)) << reports.Dump();
        } else {
            EXPECT_EQ(reports.Count(5946), 0) << reports.Dump();
        }
    }
}

TEST(Fileset_Week, ZerosAfterTheLastRecordAreNoEpochs) {
    test_support::Temp_Dir dir;
    B_File_Fixture b("Z-XII3", "1C00", "4PRT", 1459, 3);
    for (double t : {30.0, 31.0, 32.0}) b.Epoch(Position("ROV1", t), {Satellite(5, 1)});
    std::vector<unsigned char> bytes = b.Bytes();
    const size_t end_of_records = bytes.size();
    bytes.resize(bytes.size() + 298 * 67, 0);  // a copy that failed
    const std::string path = dir.Write("BROV1A07.357", bytes);

    test_support::Report_Capture reports;
    const rawfiles::Rebuilt_Fileset r = rawfiles::Rebuild_Stream(rawfiles::Fileset_Of(path));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.epochs, 3u);
    EXPECT_EQ(r.last_epoch, 1459 * 604800.0 + 32.0);
    EXPECT_EQ(reports.Count(5948), 1) << reports.Dump();
    EXPECT_TRUE(Report_Names(reports, 5948, std::to_string(end_of_records))) << reports.Dump();

    // Through the program: three positions, none at the origin.
    const rawfiles_test::Decoded d =
        rawfiles_test::Split(rawfiles_test::Decode(path, "zero-tail").out);
    EXPECT_EQ(d.Count("pos"), 3);
    EXPECT_EQ(d.reports.count(5948), 1u);
}

}  // namespace

namespace {

// The Z-12 sample recorded as a fileset, its B header's week word then made 0
// by ashtech-samples as the maker's recorder leaves it.
std::string Week_Zero_Fileset(const test_support::Temp_Dir& dir) {
    const auto raw = dir.Path() / "raw";
    const cli_run::Result r = rawfiles_test::Decode(
        "--model z12 --record " + raw.string() + " " + cli_run::Source("examples/z12_sample.bin"),
        "record");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string b_path = rawfiles_test::File_Starting(raw, 'B');
    const std::vector<unsigned char> recorded = test_support::Temp_Dir::Read(b_path);
    EXPECT_NE(recorded[B_Header_Layout::WEEK], 0);
    EXPECT_EQ(
        std::system(
            (cli_run::Build_Dir() + "/bin/ashtech-samples --zero-header-week " + b_path).c_str()),
        0);
    const std::vector<unsigned char> zeroed = test_support::Temp_Dir::Read(b_path);
    EXPECT_EQ(zeroed.size(), recorded.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zeroed.at(B_Header_Layout::WEEK + i), 0);
    return b_path;
}

TEST(Fileset_Week, AWeekZeroFilesetDecodesAndConvertsLikeItsStream) {
    test_support::Temp_Dir dir;
    const std::string b_path = Week_Zero_Fileset(dir);

    const rawfiles_test::Decoded stream = rawfiles_test::Split(
        rawfiles_test::Decode("--model z12 " + cli_run::Source("examples/z12_sample.bin"), "stream")
            .out);
    const rawfiles_test::Decoded files =
        rawfiles_test::Split(rawfiles_test::Decode(b_path, "files").out);
    auto first_pos = [](const rawfiles_test::Decoded& d) {
        for (const std::string& line : d.records) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["type"] == "pos") return j;
        }
        return nlohmann::json();
    };
    ASSERT_FALSE(first_pos(files).is_null());
    EXPECT_EQ(first_pos(files)["date"], first_pos(stream)["date"]);
    EXPECT_EQ(files.Count("pos"), stream.Count("pos"));
    // Every position has its epoch; the stream alone loses its first, whose
    // observations come before the receiver time is known.
    EXPECT_EQ(files.Count("obs"), stream.Count("pos"));
    EXPECT_EQ(files.reports.count(5204), 0u) << "no epoch dropped for a changed week";

    // Under a name without a date nothing gives the week: refused, until the
    // user gives one.
    const std::string undated = (dir.Path() / "session.dat").string();
    std::filesystem::copy_file(b_path, undated);
    const cli_run::Result refused = rawfiles_test::Decode(undated, "undated");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(rawfiles_test::Split(refused.out).reports.count(5947), 1u) << refused.out;
    EXPECT_EQ(rawfiles_test::Split(rawfiles_test::Decode("--week-ref 1459 " + undated, "given").out)
                  .Count("pos"),
              stream.Count("pos"));

    // The quality report spans what the stream's does.
    auto span = [](const std::string& report) {
        const size_t at = report.find("Span");
        return at == std::string::npos ? std::string()
                                       : report.substr(at, report.find('\n', at) - at);
    };
    const std::string stream_span = span(
        cli_run::Run("qc --model z12 " + cli_run::Source("examples/z12_sample.bin"), "qc").out);
    EXPECT_NE(stream_span.find("2007-12-26T02:27:30"), std::string::npos) << stream_span;
    EXPECT_EQ(span(cli_run::Run("qc " + b_path, "qc-files").out), stream_span);

    // One observation and one navigation file, of the sample's day (the
    // session character is the RINEX naming's to choose).
    const auto rinex = dir.Path() / "rinex";
    const cli_run::Result r = cli_run::Run("rinex -o " + rinex.string() + " " + b_path, "rinex");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rinex))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << names.front();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(names[i].substr(0, 7), "muc1360") << names[i];
        EXPECT_EQ(names[i].substr(names[i].size() - 4), i == 0 ? ".07n" : ".07o");
    }
}

}  // namespace

namespace {

// The records and reports of a fileset's decode.
rawfiles_test::Decoded Ephemerides_Of(const std::string& b_path, const std::string& name) {
    return rawfiles_test::Split(rawfiles_test::Decode(b_path, name).out);
}

}  // namespace

// The maker's recorder leaves the time an ephemeris was received out of the
// E file (second of week 0): every ephemeris is still taken, none is refused
// as a day off the receiver time.
TEST(Fileset_Week, AnEFileWithoutReceptionTimesGivesEveryEphemeris) {
    test_support::Temp_Dir dir;
    const std::string b_path = Week_Zero_Fileset(dir);
    const rawfiles_test::Decoded with_times = Ephemerides_Of(b_path, "with");
    ASSERT_GT(with_times.Count("eph"), 0);
    const std::string e_path = rawfiles_test::File_Starting(dir.Path() / "raw", 'E');
    ASSERT_EQ(
        std::system((cli_run::Build_Dir() + "/bin/ashtech-samples --zero-reception-times " + e_path)
                        .c_str()),
        0);
    const rawfiles_test::Decoded without = Ephemerides_Of(b_path, "without");
    EXPECT_EQ(without.reports.count(286), 0u) << "no ephemeris refused for its reception time";
    EXPECT_EQ(without.Count("eph"), with_times.Count("eph"));
}
