// Navigation files per period when every ephemeris comes at the start, as a
// raw fileset's E file gives them: each hourly file holds exactly the
// ephemerides whose validity (toe +- 2 h) overlaps its epochs.
#include <gtest/gtest.h>

#include <set>

#include "cli/cli_run.h"
#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "rinex_reader.h"
#include "rinex_run.h"
#include "support/rover_stream.h"

namespace {

constexpr double MONDAY = 86400.0;  // second of week of Monday 00:00
constexpr int WEEK = 1459;

nav_messages::Snv Ephemeris(int prn, int j) {
    nav_messages::Snv snv;
    snv.prn = prn;
    snv.week = WEEK;
    snv.tow = static_cast<int32_t>(MONDAY + 1790);
    snv.toe = snv.toc = static_cast<int32_t>(MONDAY + 7200 * j);
    snv.iode = snv.iodc = 10 * j + prn;
    return snv;
}

// Ephemerides of G03 and G07 for toe 00:00, 02:00, 04:00 and 06:00, all
// near the start (one before the first epoch gives the week, the others come
// once a recording has begun, as a fileset's E file gives them); epochs every
// 10 minutes from 00:30 to 04:30.
wire::Bytes Stream() {
    wire::Bytes out = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    wire::Append(out, nav_messages::Snv_Message(Ephemeris(3, 0)));
    for (int i = 0; i <= 24; ++i) {
        wire::Append(out, rover_stream::Epoch_At(MONDAY + 1800 + 600 * i, {"EFIL"}));
        if (i == 1)
            for (int prn : {3, 7})
                for (int j = 0; j < 4; ++j)
                    wire::Append(out, nav_messages::Snv_Message(Ephemeris(prn, j)));
    }
    return out;
}

// By hand: the toes (hours) each hour's file needs.
const std::map<int, std::set<int>> TOES_OF_HOUR = {
    {0, {0, 2}}, {1, {0, 2}}, {2, {0, 2, 4}}, {3, {2, 4}}, {4, {2, 4, 6}}};

// The navigation files among files against the table.
void Expect_Hourly_Navigation(const std::vector<std::string>& files, int version) {
    int count = 0;
    for (const auto& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.find(version == 2 ? ".07n" : "_GN.rnx") == std::string::npos) continue;
        ++count;
        // The hour from the name: ssssddd[a-x].yyn, SSSS00CCC_R_YYYYDDDHHMM_...
        const int hour = version == 2 ? name[7] - 'a' : std::stoi(name.substr(19, 2));
        std::set<std::pair<std::string, int>> want, got;
        for (int toe : TOES_OF_HOUR.at(hour))
            for (const char* sat : {"G03", "G07"}) want.insert({sat, toe});
        const auto nav = rinex_reader::Read_Nav(rinex_run::Read_Text(path));
        for (const auto& r : nav.records)
            got.insert({r.id, static_cast<int>(std::lround((r.values[11] - MONDAY) / 3600))});
        EXPECT_EQ(got, want) << path;
    }
    EXPECT_EQ(count, 5);
}

TEST(Nav_Periods, EachHourlyFileHoldsTheEphemeridesValidInItsSpan) {
    for (int version : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        test_support::Temp_Dir dir;
        auto options = rinex_run::Options_For(dir.Path(), version);
        options.period_hours = 1;
        rinex_run::Result run;
        rinex_run::Run("z12", Stream(), options, run);
        ASSERT_TRUE(run.ok) << run.error;
        ASSERT_EQ(run.capture.gps.size(), 9u);  // G03 toe 00:00 twice
        Expect_Hourly_Navigation(run.files, version);
    }
}

// The same session recorded as a raw fileset (the ephemerides in its E
// file) and converted from it.
TEST(Nav_Periods, FromARawFilesetAlike) {
    test_support::Temp_Dir dir;
    const std::string input = dir.Write("efile.bin", Stream());
    const auto raw = dir.Path() / "raw", out = dir.Path() / "out";
    const auto recorded = cli_run::Run("decode --quiet --model z12 --period 24 --record " +
                                           raw.string() + " " + input + " >/dev/null",
                                       "rec");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::string b_file;
    for (const auto& e : std::filesystem::directory_iterator(raw))
        if (e.path().filename().string()[0] == 'B') b_file = e.path().string();
    ASSERT_FALSE(b_file.empty());
    const auto r = cli_run::Run("rinex --period 1 -o " + out.string() + " " + b_file, "rinex");
    ASSERT_EQ(r.status, 0) << r.err;
    Expect_Hourly_Navigation(rinex_reader::Lines(r.out), 2);
}

}  // namespace
