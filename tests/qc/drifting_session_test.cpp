// The quality check of a session with the habits of real receivers: a clock
// drifting by -1 us/s that steps by +1 ms every 1000 s, 20-s epochs, an 8-bit
// smoothing count that wraps. Every figure is held against what the session
// was made with, computed here by hand: the steps and their sign, the slips
// placed (and no slip where the count wraps), the multipath of a 3-hour arc,
// and the counts of a session with missing and repeated epochs.
#include "support/drifting_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "decode/ashtech/models.h"
#include "qc/json_report.h"
#include "qc/raw_feed.h"
#include "qc/text_summary.h"
#include "support/ashtech_feed.h"

namespace {

constexpr double WEEK_S = 604800.0;

qc::Session_Report Check(const drifting_session::Plan& plan) {
    qc::Session_Accumulator session;
    qc::Raw_Feed feed(session);
    std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
    decoder->Add_Raw_Sink(&feed);
    decoder->Set_Week_Reference(plan.week);
    ashtech_feed::Feed(*decoder, drifting_session::Stream(plan));
    decoder->Remove_Raw_Sink(&feed);
    return session.Finish({});
}

drifting_session::Plan Three_Hours() {
    drifting_session::Plan plan;
    plan.jump_at = -1;
    plan.ephemeris = false;  // elevations from the receiver: 45 degrees throughout
    plan.multipath_prn = 12;
    plan.multipath_m = 0.5;
    plan.multipath_period_s = 10800.0;
    plan.slips = {{7, 300, 3, false}, {19, 200, 0, true}};
    return plan;
}

const qc::Satellite_Report& Satellite(const qc::Session_Report& r, int prn) {
    for (const auto& s : r.satellites)
        if (s.number == prn) return s;
    throw std::runtime_error("no satellite");
}

TEST(Drifting_Session_Qc, StepsWithTheirSignSlipsWhereTheyWerePlacedNoneAtTheWraps) {
    const auto plan = Three_Hours();
    const qc::Session_Report r = Check(plan);
    ASSERT_EQ(r.epochs_present, 540u);
    // Steps: +1 ms at every 50th epoch, the time tags taken back by the
    // milliseconds before.
    ASSERT_EQ(r.clock.step_times.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const int n = 50 * (i + 1);
        EXPECT_EQ(r.clock.step_ms[i], +1) << n;
        EXPECT_NEAR(r.clock.step_times[i],
                    plan.week * WEEK_S + plan.start + 20.0 * n - n / 50 * 1e-3, 1e-6)
            << n;
    }
    EXPECT_NEAR(r.clock.drift, plan.drift, 1e-9);
    EXPECT_NEAR(r.clock.offset_last_s, drifting_session::Sent_Offset_S(plan, 539) - 10e-3, 1e-9);
    // Start-up records without a fix have no clock: the figures start after them.
    auto placeholders = plan;
    placeholders.placeholders = 3;
    const qc::Session_Report p = Check(placeholders);
    EXPECT_NEAR(p.clock.offset_first_s, drifting_session::Sent_Offset_S(plan, 3), 1e-9);
    EXPECT_NEAR(p.clock.drift, plan.drift, 1e-9);
    EXPECT_EQ(p.clock.step_ms, r.clock.step_ms);
    // The count wraps on every satellite at the fourth epoch (240 to 64) and
    // after the new lock of G19: none of these is a slip.
    std::set<std::tuple<int, int, std::string>> slips;
    for (const auto& s : r.satellites)
        for (const auto& slip : s.slips)
            slips.insert({s.number,
                          static_cast<int>(
                              std::lround((slip.time - plan.week * WEEK_S - plan.start) / 20.0)),
                          slip.method});
    const std::set<std::tuple<int, int, std::string>> placed = {{7, 300, "mw"},
                                                                {19, 200, "counter"}};
    EXPECT_EQ(slips, placed);
}

// The steps cut no arc: the multipath of G12 is the RMS over the whole three
// hours of its known term less the arc's mean.
TEST(Drifting_Session_Qc, MultipathOfTheWholeArc) {
    const auto plan = Three_Hours();
    const qc::Session_Report r = Check(plan);
    double mean = 0.0;
    for (int n = 0; n < plan.epochs; ++n) mean += drifting_session::Multipath_M(plan, 12, n);
    mean /= plan.epochs;
    double squares = 0.0;
    for (int n = 0; n < plan.epochs; ++n)
        squares += std::pow(drifting_session::Multipath_M(plan, 12, n) - mean, 2);
    const double rms = std::sqrt(squares / plan.epochs);
    ASSERT_GT(rms, 0.3);
    const auto& g12 = Satellite(r, 12);
    EXPECT_EQ(g12.mp1.count, 540u);
    EXPECT_NEAR(g12.mp1.rms, rms, 0.002);
    EXPECT_NEAR(g12.mp2.rms, rms, 0.002);
    EXPECT_LT(Satellite(r, 3).mp1.rms, 0.002);
}

// Twelve epochs missing (a step among them) and the recording continued over
// its last 30 epochs: 528 of 540 epochs, each counted once.
TEST(Drifting_Session_Qc, MissingEpochsLowerThePercentageRepeatedOnesCountOnce) {
    drifting_session::Plan plan;
    plan.jump_at = -1;
    plan.ephemeris = false;
    for (int n = 100; n < 112; ++n) plan.missing.insert(n);
    plan.repeat_last = 30;
    const qc::Session_Report r = Check(plan);
    EXPECT_EQ(r.epochs_present, 528u);
    EXPECT_EQ(r.epochs_expected, 540u);
    EXPECT_EQ(r.observations_expected, 5u * 540u);
    EXPECT_EQ(r.observations_have, 5u * 528u);
    EXPECT_NEAR(r.Percent(), 100.0 * 528.0 / 540.0, 1e-9);
    for (const auto& s : r.satellites) {
        EXPECT_EQ(s.expected, 540u) << s.name;
        EXPECT_TRUE(s.slips.empty()) << s.name;
    }
    // A satellite below the mask throughout is shown so, not as 0 %.
    plan.low_prn = 24;
    const qc::Session_Report low = Check(plan);
    EXPECT_EQ(low.observations_expected, 4u * 540u);
    const auto& g24 = Satellite(low, 24);
    EXPECT_EQ(g24.expected, 0u);
    EXPECT_EQ(g24.below_mask, 528u);
    const std::string low_text = qc::Text_Summary(low);
    EXPECT_NE(low_text.find("G24     528      0      0   mask"), std::string::npos) << low_text;
    EXPECT_TRUE(nlohmann::json::parse(qc::Json_Report(low))["satellites"][4]["percent"].is_null());
    // The step at epoch 100 fell in the gap: found at the first epoch after it.
    ASSERT_EQ(r.clock.step_times.size(), 10u);
    EXPECT_NEAR(r.clock.step_times[1] - plan.week * WEEK_S, plan.start + 20.0 * 112 - 2e-3, 1e-6);
    const std::string text = qc::Text_Summary(r);
    EXPECT_NE(text.find("528 of 540 expected"), std::string::npos) << text;
    EXPECT_NE(qc::Sum_Line(r).find("  2700   2640  98 "), std::string::npos) << qc::Sum_Line(r);
}

}  // namespace
