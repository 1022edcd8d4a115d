// Navigation files per period when every ephemeris comes at the start, as a
// raw fileset's E file gives them: each hourly file holds exactly the
// ephemerides whose validity (toe +- 2 h) overlaps its epochs.
#include <gtest/gtest.h>

#include <set>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "rinex_reader.h"
#include "rinex_run.h"
#include "support/rover_stream.h"

namespace {

constexpr double MONDAY = 86400.0;  // second of week of Monday 00:00
constexpr int WEEK = 1459;

// Ephemerides of G03 and G07 for toe 00:00, 02:00, 04:00 and 06:00, all
// before the first epoch; epochs every 10 minutes from 00:30 to 04:30.
wire::Bytes Stream() {
    wire::Bytes out = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    for (int prn : {3, 7})
        for (int j = 0; j < 4; ++j) {
            nav_messages::Snv snv;
            snv.prn = prn;
            snv.week = WEEK;
            snv.tow = static_cast<int32_t>(MONDAY + 1790);
            snv.toe = snv.toc = static_cast<int32_t>(MONDAY + 7200 * j);
            snv.iode = snv.iodc = 10 * j + prn;
            wire::Append(out, nav_messages::Snv_Message(snv));
        }
    for (int i = 0; i <= 24; ++i)
        wire::Append(out, rover_stream::Epoch_At(MONDAY + 1800 + 600 * i, {"EFIL"}));
    return out;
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
        ASSERT_EQ(run.capture.gps.size(), 8u);
        // By hand: the toes (hours) each hour's file needs.
        const std::map<int, std::set<int>> toes_of_hour = {
            {0, {0, 2}}, {1, {0, 2}}, {2, {0, 2, 4}}, {3, {2, 4}}, {4, {2, 4, 6}}};
        int files = 0;
        for (const auto& path : run.files) {
            if (path.find(version == 2 ? ".07n" : "_GN.rnx") == std::string::npos) continue;
            ++files;
            const auto nav = rinex_reader::Read_Nav(rinex_run::Read_Text(path));
            // The hour from the name: ssssddd[a-x].yyn, SSSS00CCC_R_YYYYDDDHHMM_...
            const std::string name = std::filesystem::path(path).filename().string();
            const int hour = version == 2 ? name[7] - 'a' : std::stoi(name.substr(19, 2));
            std::set<std::pair<std::string, int>> want, got;
            for (int toe : toes_of_hour.at(hour))
                for (const char* sat : {"G03", "G07"}) want.insert({sat, toe});
            for (const auto& r : nav.records)
                got.insert({r.id, static_cast<int>(std::lround((r.values[11] - MONDAY) / 3600))});
            EXPECT_EQ(got, want) << path;
        }
        EXPECT_EQ(files, 5);
    }
}

}  // namespace
