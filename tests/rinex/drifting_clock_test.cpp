// A receiver clock as the Z-12's of real sessions: it drifts by -1 us/s (20
// us between 20-s epochs), steps by +1 ms every 1000 s and jumps by -0.577 ms
// while the ranges settle in the first minute. The stream, made with the
// encoders, read by ashtech rinex through the real framer and decoder, comes
// out with time tags, clock and codes shifted by k(t), the whole
// milliseconds accumulated (0 to -10 over 3 hours), and the jump named.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/cli_run.h"
#include "rinex_reader.h"
#include "rinex_run.h"
#include "support/drifting_session.h"

namespace {

using drifting_session::C;

// ashtech rinex of the session's stream, as a file; the observation file read back.
rinex_reader::Obs_File Rinex_Of(const drifting_session::Plan& plan, const std::string& options) {
    test_support::Temp_Dir dir;
    const std::string input = dir.Write("session.bin", drifting_session::Stream(plan));
    const auto r =
        cli_run::Run("rinex --model z12 " + options + " -o " + dir.Path().string() + " " + input,
                     "rinex_drifting");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& path : rinex_reader::Lines(r.out))
        if (path.back() == 'o') return rinex_reader::Read_Obs(rinex_run::Read_Text(path));
    ADD_FAILURE() << "no observation file: " << r.out << r.err;
    return {};
}

TEST(Drifting_Clock, TimeTagsClockAndCodesShiftedByTheWholeMillisecondsFound) {
    const drifting_session::Plan plan;
    const auto file = Rinex_Of(plan, "");
    ASSERT_EQ(file.epochs.size(), static_cast<size_t>(plan.epochs));
    const int c1 = file.Index(' ', "C1"), p2 = file.Index(' ', "P2"), l1 = file.Index(' ', "L1");
    ASSERT_GE(c1, 0);
    ASSERT_GE(p2, 0);
    int last_k = 0;
    for (int n = 0; n < plan.epochs; ++n) {
        SCOPED_TRACE(testing::Message() << "epoch " << n);
        const auto& e = file.epochs[n];
        const int k = -(n / 50);  // by hand: one millisecond less every 1000 s
        const double day_second = e.hour * 3600.0 + e.minute * 60.0 + e.second;
        EXPECT_NEAR(day_second, 66950.0 + 20.0 * n + k * 1e-3, 2e-7);
        EXPECT_NEAR(e.clock, drifting_session::Sent_Offset_S(plan, n) + k * 1e-3, 1.5e-9);
        ASSERT_EQ(e.satellites.size(), plan.satellites.size());
        for (const auto& s : e.satellites) {
            const int prn = std::stoi(s.id.substr(1));
            const double code = (drifting_session::Range_S(plan, prn, n) + k * 1e-3) * C;
            EXPECT_NEAR(s.values[c1].value, code, 0.002) << s.id;
            EXPECT_NEAR(s.values[p2].value, code, 0.002) << s.id;
            EXPECT_NEAR(s.values[l1].value, drifting_session::Phase_Cycles(plan, prn, n, 0), 0.002)
                << s.id;
        }
        last_k = k;
    }
    EXPECT_EQ(last_k, -10);
    EXPECT_TRUE(file.header.Has("COMMENT", "CLOCK: 1-MS STEPS OF THE RECEIVER CLOCK REMOVED"));
    int jump_comments = 0;
    for (auto [it, end] = file.header.lines.equal_range("COMMENT"); it != end; ++it)
        jump_comments += it->second.find("CLOCK JUMP") != std::string::npos;
    EXPECT_EQ(jump_comments, 1);
    EXPECT_TRUE(file.header.Has("COMMENT", "CLOCK JUMP    -0.577000 MS AT 2007-12-23 18:36:30"));
}

// Offsets off by 0.3 ms at twelve epochs (the codes not): 24 jumps, of which
// the header names 20 and counts the rest; the steps are still repaired.
TEST(Drifting_Clock, AtMostTwentyJumpsNamed) {
    drifting_session::Plan plan;
    plan.jump_at = -1;
    for (int n = 0; n < 12; ++n) plan.offset_outliers.insert(10 + 20 * n);
    const auto file = Rinex_Of(plan, "");
    int named = 0;
    for (auto [it, end] = file.header.lines.equal_range("COMMENT"); it != end; ++it)
        named += it->second.rfind("CLOCK JUMP ", 0) == 0;
    EXPECT_EQ(named, 20);
    EXPECT_TRUE(file.header.Has("COMMENT", "AND 4 MORE CLOCK JUMPS LEFT"));
    EXPECT_TRUE(file.header.Has("COMMENT", "CLOCK: 1-MS STEPS OF THE RECEIVER CLOCK REMOVED"));
    ASSERT_EQ(file.epochs.size(), 540u);
    const auto& last = file.epochs.back();
    EXPECT_NEAR(last.hour * 3600.0 + last.minute * 60.0 + last.second, 66950.0 + 20.0 * 539 - 10e-3,
                2e-7);
}

// Thinned to 60 s, the detector sees intervals three times as long: the
// same whole milliseconds come out, and no jump.
TEST(Drifting_Clock, ThinnedToSixtySeconds) {
    drifting_session::Plan plan;
    plan.start = 66960.0;  // on the minute
    plan.jump_at = -1;
    const auto file = Rinex_Of(plan, "--interval 60");
    ASSERT_EQ(file.epochs.size(), 180u);
    for (std::size_t i = 0; i < file.epochs.size(); ++i) {
        const auto& e = file.epochs[i];
        const int n = static_cast<int>(3 * i), k = -(n / 50);
        EXPECT_NEAR(e.hour * 3600.0 + e.minute * 60.0 + e.second, 66960.0 + 20.0 * n + k * 1e-3,
                    2e-7)
            << n;
    }
    EXPECT_FALSE(file.header.Has("COMMENT", "CLOCK JUMP"));
}

}  // namespace
