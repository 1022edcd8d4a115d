// An independent reader of what we write: RTKLIB's rnx2rtkp positions the
// samples from their RINEX observation and navigation files, and fixes the
// ambiguities between two receivers of one generated sky.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "baseline.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

bool Have_Rnx2rtkp() {
    return std::system("command -v rnx2rtkp >/dev/null 2>&1") == 0;
}

#define REQUIRE_RTKLIB()                                                                 \
    if (!Have_Rnx2rtkp())                                                                \
    GTEST_SKIP() << "rnx2rtkp not found: install Debian's rtklib (tools/setup.sh does) " \
                    "to check the RINEX files with an independent reader"

struct Solution {
    double x = 0, y = 0, z = 0;
    int quality = 0, satellites = 0;
};

// rnx2rtkp with an options file; ECEF solutions, one per epoch.
std::vector<Solution> Rnx2rtkp(const std::string& options, const std::string& arguments,
                               const std::filesystem::path& dir) {
    const std::string conf = (dir / "rtklib.conf").string();
    // The broadcast ionosphere and a standard troposphere, as rnx2rtkp
    // uses them without an options file.
    std::ofstream(conf) << options
                        << "pos1-ionoopt=brdc\npos1-tropopt=saas\nout-solformat=xyz\n"
                           "out-timeform=tow\n";
    const std::string command = "rnx2rtkp -k " + conf + " " + arguments + " 2>/dev/null";
    std::vector<Solution> out;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> line;
    while (std::fgets(line.data(), line.size(), p)) {
        if (line[0] == '%') continue;
        std::istringstream in(line.data());
        int week;
        double tow;
        Solution s;
        if (in >> week >> tow >> s.x >> s.y >> s.z >> s.quality >> s.satellites) out.push_back(s);
    }
    ::pclose(p);
    return out;
}

double Distance(const Solution& s, const scenario::Vec3& v) {
    return std::sqrt((s.x - v.x) * (s.x - v.x) + (s.y - v.y) * (s.y - v.y) +
                     (s.z - v.z) * (s.z - v.z));
}

// Single-point solutions for every epoch with four satellites or more, close
// to where the sample was made.
TEST(Rtklib, SinglePointOfTheSamples) {
    REQUIRE_RTKLIB();
    const scenario::Vec3 truth = sample_streams::Receiver_Of(sample_streams::Plan{});
    // The GG24 also in RINEX 3 with GLONASS and one mixed navigation file.
    struct Case {
        const char *model, *obs, *nav;
        int version;
        bool mixed;
        const char* systems;  // RTKLIB's pos1-navsys: 1 GPS, 5 GPS and GLONASS
    } cases[] = {{"z12", ".07o", ".07n", 2, false, "1"},
                 {"gg24", ".07o", ".07n", 2, false, "1"},
                 {"gg24", "_MO.rnx", "_MN.rnx", 3, true, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.version);
        test_support::Temp_Dir dir;
        auto options = rinex_run::Options_For(dir.Path(), c.version);
        if (c.mixed) options.nav = rinex::Nav_Mode::Mixed;
        rinex_run::Result run;
        rinex_run::Run(c.model, rinex_run::Read_Bytes(rinex_run::Sample(c.model)), options, run);
        ASSERT_TRUE(run.ok) << run.error;
        const auto obs = rinex_reader::Read_Obs(rinex_run::Read_Text(run.File(c.obs)));
        int with_four = 0;
        for (const auto& e : obs.epochs) {
            int used = 0;
            for (const auto& s : e.satellites) used += s.id[0] == 'G' || c.systems[0] == '5';
            with_four += used >= 4;
        }
        ASSERT_GT(with_four, 100);
        const auto solutions = Rnx2rtkp(
            std::string("pos1-posmode=single\npos1-elmask=5\npos1-navsys=") + c.systems + "\n",
            run.File(c.obs) + " " + run.File(c.nav), dir.Path());
        EXPECT_EQ(static_cast<int>(solutions.size()), with_four);
        for (const auto& s : solutions) EXPECT_LT(Distance(s, truth), 30.0);
    }
}

// Two receivers 120 m apart under one sky, converted into files of period
// hours each: the rover's observation files, and the base's observation and
// navigation files, per file in time order.
struct Pair_Files {
    std::vector<std::string> rover, base, nav;
};

Pair_Files Convert_Pair(const sample_streams::Plan& base, const sample_streams::Plan& rover,
                        int period_hours, const std::filesystem::path& dir) {
    Pair_Files out;
    for (int i = 0; i < 2; ++i) {
        const auto sub = dir / (i == 0 ? "base" : "rover");
        std::filesystem::create_directories(sub);
        auto options = rinex_run::Options_For(sub, 2);
        options.period_hours = period_hours;
        rinex_run::Result run;
        rinex_run::Run("z12", sample_streams::Z12(i == 0 ? base : rover), options, run);
        EXPECT_TRUE(run.ok) << run.error;
        for (const auto& f : run.files)
            if (f.back() == 'o')
                (i == 0 ? out.base : out.rover).push_back(f);
            else if (i == 0)
                out.nav.push_back(f);
    }
    return out;
}

std::string Base_Position(const scenario::Vec3& xyz) {
    char text[128];
    std::snprintf(text, sizeof text, "-r %.4f %.4f %.4f", xyz.x, xyz.y, xyz.z);
    return text;
}

const char* const BASELINE_OPTIONS =
    "pos1-posmode=static\npos1-frequency=l1+l2\npos1-elmask=10\npos2-armode=continuous\n";

// The double differences of the phases fix, and the fixed baseline is the
// true one within a centimetre.
TEST(Rtklib, StaticBaselineFixes) {
    REQUIRE_RTKLIB();
    const sample_streams::Plan base;
    const sample_streams::Plan rover = sample_streams::Offset_Plan(base, 70.0, -95.0, 4.5);
    test_support::Temp_Dir dir;
    const Pair_Files files = Convert_Pair(base, rover, 24, dir.Path());
    ASSERT_EQ(files.rover.size(), 1u);
    ASSERT_EQ(files.nav.size(), 1u);
    const auto solutions = Rnx2rtkp(BASELINE_OPTIONS,
                                    Base_Position(sample_streams::Receiver_Of(base)) + " " +
                                        files.rover[0] + " " + files.base[0] + " " + files.nav[0],
                                    dir.Path());
    ASSERT_GT(solutions.size(), 250u);
    int fixed = 0;
    for (const auto& s : solutions) fixed += s.quality == 1;
    EXPECT_GT(fixed, static_cast<int>(solutions.size()) * 9 / 10);
    ASSERT_EQ(solutions.back().quality, 1);
    EXPECT_LT(Distance(solutions.back(), sample_streams::Receiver_Of(rover)), 0.01);
}

// Split by the hour, each hour's pair fixes with that hour's navigation
// file alone.
TEST(Rtklib, HourlyFilesEachFixWithTheirOwnNavigationFile) {
    REQUIRE_RTKLIB();
    sample_streams::Plan base;
    base.start = 74 * 3600.0 - 300.0;  // 01:55 to 02:05
    base.epochs = 600;
    const sample_streams::Plan rover = sample_streams::Offset_Plan(base, 70.0, -95.0, 4.5);
    test_support::Temp_Dir dir;
    const Pair_Files files = Convert_Pair(base, rover, 1, dir.Path());
    ASSERT_EQ(files.rover.size(), 2u);
    ASSERT_EQ(files.base.size(), 2u);
    ASSERT_EQ(files.nav.size(), 2u);
    for (size_t h = 0; h < 2; ++h) {
        SCOPED_TRACE(files.rover[h]);
        const auto solutions =
            Rnx2rtkp(BASELINE_OPTIONS,
                     Base_Position(sample_streams::Receiver_Of(base)) + " " + files.rover[h] + " " +
                         files.base[h] + " " + files.nav[h],
                     dir.Path());
        ASSERT_GT(solutions.size(), 250u);
        ASSERT_EQ(solutions.back().quality, 1);
        EXPECT_LT(Distance(solutions.back(), sample_streams::Receiver_Of(rover)), 0.01);
    }
}

}  // namespace
