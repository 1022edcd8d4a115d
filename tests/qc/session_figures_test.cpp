// The quality figures of an impaired Z-12 session, decoded through the real
// framer, decoder and observables, against what the session was built with.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "impaired_session.h"

namespace {

constexpr double GPS_WEEK_S = 604800.0;

class Session_Figures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        plan_ = new impairments::Plan(qc_test::Standard_Plan());
        report_ = &qc_test::Standard_Report();
    }
    static void TearDownTestSuite() { delete plan_; }
    static double Time_Of(int epoch) { return plan_->week * GPS_WEEK_S + plan_->start + epoch; }
    static int Epoch_Of(double time) { return static_cast<int>(std::lround(time - Time_Of(0))); }
    static const qc::Satellite_Report* Satellite(int prn) {
        for (const auto& s : report_->satellites)
            if (s.system == 'G' && s.number == prn) return &s;
        return nullptr;
    }
    static impairments::Plan* plan_;
    static const qc::Session_Report* report_;
};
impairments::Plan* Session_Figures::plan_ = nullptr;
const qc::Session_Report* Session_Figures::report_ = nullptr;

TEST_F(Session_Figures, SpanGapAndClockStep) {
    const qc::Session_Report& r = *report_;
    EXPECT_DOUBLE_EQ(r.interval, 1.0);
    EXPECT_EQ(r.epochs_expected, 1800u);
    EXPECT_EQ(r.epochs_present, 1800u - 60u);
    ASSERT_EQ(r.gaps.size(), 1u);
    EXPECT_EQ(Epoch_Of(r.gaps[0].start), plan_->gap_start - 1);
    EXPECT_NEAR(r.gaps[0].length_s, 61.0, 0.01);
    ASSERT_EQ(r.clock.step_times.size(), 1u);
    EXPECT_EQ(Epoch_Of(r.clock.step_times[0]), plan_->clock_step_epoch);
    EXPECT_EQ(r.clock.step_ms[0], +1);  // the plan moves the clock 1 ms forward
    EXPECT_NEAR(r.clock.drift, 0.0, 1e-9);
    EXPECT_TRUE(r.dual);
    EXPECT_TRUE(r.ephemerides);
    EXPECT_EQ(r.site, "QCS1");
}

TEST_F(Session_Figures, SlipsFoundAtTheInjectedEpochsAndNowhereElse) {
    // The method each kind of slip is found by.
    const std::map<int, std::string> method_by_epoch = {
        {400, "mw"},        // three cycles on L1
        {700, "mw"},        // two cycles on L2
        {1000, "gf"},       // one cycle on both: the wide lane cannot see it
        {1300, "lli"},      // the receiver's own flag, no jump
        {1650, "counter"},  // the smoothing count starts again, no jump
    };
    std::set<std::pair<int, int>> injected;
    for (const auto& slip : plan_->slips) injected.insert({slip.prn, slip.epoch});
    std::set<std::pair<int, int>> found;
    for (const auto& sat : report_->satellites)
        for (const auto& slip : sat.slips) {
            const int epoch = Epoch_Of(slip.time);
            found.insert({sat.number, epoch});
            auto expected = method_by_epoch.find(epoch);
            if (expected != method_by_epoch.end()) {
                EXPECT_EQ(slip.method, expected->second) << sat.name << " epoch " << epoch;
            }
        }
    EXPECT_EQ(found, injected);
    EXPECT_EQ(report_->slips, injected.size());
    // Observations per slip from the sky's count and the slips put in.
    const auto count = qc_test::Count_From_Sky(*plan_, report_->mask_deg);
    EXPECT_NEAR(static_cast<double>(report_->Observations_Per_Slip()),
                static_cast<double>(count.total_have / injected.size()), 3.0);
}

TEST_F(Session_Figures, MultipathOfTheSinusoidAndOfTheCleanSatellites) {
    const double noise_rms = plan_->code_noise_m / std::sqrt(3.0);  // uniform noise
    for (const auto& sat : report_->satellites) {
        if (sat.number == plan_->multipath_prn) {
            const double known = plan_->multipath_amplitude_m / std::sqrt(2.0);
            EXPECT_NEAR(sat.mp1.rms, known, 0.1 * known);
            EXPECT_NEAR(sat.mp2.rms, known, 0.1 * known);
        } else {
            EXPECT_NEAR(sat.mp1.rms, noise_rms, 0.3 * noise_rms) << sat.name;
            EXPECT_NEAR(sat.mp2.rms, noise_rms, 0.3 * noise_rms) << sat.name;
        }
        EXPECT_GT(sat.mp1.count, 0u) << sat.name;
    }
}

// Expected epochs come from the broadcast orbits over the session's grid:
// they agree with the sky the session was built from, including the
// satellite that sets below the mask, and the minute not recorded lowers the
// percentage.
TEST_F(Session_Figures, EpochsAboveTheMaskFromTheEphemerides) {
    const auto sky = impairments::Sky_Of(*plan_);
    const qc_test::Sky_Count count = qc_test::Count_From_Sky(*plan_, report_->mask_deg);
    int setting = 0;
    for (const auto& sat : report_->satellites) {
        EXPECT_TRUE(sat.elevation_from_ephemeris) << sat.name;
        EXPECT_NEAR(static_cast<double>(sat.expected),
                    static_cast<double>(count.expected.at(sat.number)), 1.0)
            << sat.name;
        EXPECT_NEAR(static_cast<double>(sat.have), static_cast<double>(count.have.at(sat.number)),
                    1.0)
            << sat.name;
        if (sat.below_mask > 0 && sat.expected > 0) ++setting;
        for (const auto& point : sat.track)
            for (const auto& s : sky.Visible(point.time - plan_->week * GPS_WEEK_S, -90.0, false))
                if (s.prn == sat.number) {
                    EXPECT_NEAR(point.elevation, s.elevation_deg, 0.01);
                }
        ASSERT_TRUE(sat.signals.count("P2")) << sat.name;
        EXPECT_EQ(sat.signals.at("P2").phase, sat.have) << sat.name;
    }
    EXPECT_GE(setting, 1);
    const double percent = 100.0 * count.total_have / count.total_expected;
    EXPECT_LT(percent, 97.0);  // 60 of 1800 epochs missing
    EXPECT_NEAR(report_->Percent(), percent, 0.1);
}

TEST_F(Session_Figures, PositionScatterAndSignalStrength) {
    const qc::Position_Report& p = report_->position;
    // Sinusoids over many periods: their RMS is the amplitude over root two.
    EXPECT_NEAR(p.sigma_north, plan_->wander_north_m / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(p.sigma_east, plan_->wander_east_m / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(p.sigma_up, plan_->wander_up_m / std::sqrt(2.0), 0.05);
    ASSERT_TRUE(p.distance_from_given);
    EXPECT_LT(*p.distance_from_given, 0.1);
    EXPECT_NEAR(p.lat_deg, plan_->lat, 1e-4);
    // The signal count rises with elevation, and so does the strength.
    double previous = 0;
    for (int bin = 1; bin < qc::ELEVATION_BINS; ++bin) {
        const auto& s1 = report_->s1_by_elevation[bin];
        if (!s1.count) continue;
        EXPECT_GE(s1.mean, previous) << "bin " << bin;
        previous = s1.mean;
    }
    EXPECT_GT(previous, 0.0);
    EXPECT_GT(report_->reports.size(), 0u);
}

}  // namespace
