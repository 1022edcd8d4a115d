// Where the elevations come from when the broadcast orbits are missing: the
// receiver's own elevations for a session without ephemerides, and for the
// GLONASS satellites of a single-frequency GG24 stream.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "decode/ashtech/models.h"
#include "impaired_session.h"
#include "qc/raw_feed.h"
#include "support/ashtech_feed.h"
#include "support/temp_dir.h"

namespace {

TEST(Elevation_Sources, WithoutEphemeridesTheReceiversElevations) {
    impairments::Plan plan = qc_test::Standard_Plan();
    plan.ephemerides = false;
    plan.epochs = 600;
    const qc::Session_Report r = qc_test::Check(plan);
    EXPECT_FALSE(r.ephemerides);
    ASSERT_EQ(r.epochs_present, 600u);
    ASSERT_GE(r.satellites.size(), 5u);
    const auto sky = impairments::Sky_Of(plan);
    for (const auto& sat : r.satellites) {
        EXPECT_FALSE(sat.elevation_from_ephemeris) << sat.name;
        // The receiver sends whole degrees.
        std::size_t above = 0;
        for (int n = 0; n < plan.epochs; ++n)
            for (const auto& s : sky.Visible(plan.start + n, plan.tracking_mask_deg, false))
                if (s.prn == sat.number && std::lround(s.elevation_deg) >= r.mask_deg) ++above;
        EXPECT_EQ(sat.expected, above) << sat.name;
        EXPECT_EQ(sat.have, sat.expected) << sat.name;
    }
    // The slips of the first 600 epochs, wherever the elevations come from.
    std::size_t slips = 0;
    for (const auto& slip : plan.slips) slips += slip.epoch < plan.epochs;
    EXPECT_EQ(r.slips, slips);
}

TEST(Elevation_Sources, SingleFrequencyGpsAndGlonass) {
    qc::Session_Accumulator session;
    qc::Raw_Feed feed(session);
    std::unique_ptr<Ashtech_GG24> decoder(Ashtech_GG24::Construct(true));
    decoder->Add_Raw_Sink(&feed);
    ashtech_feed::Feed(*decoder, test_support::Temp_Dir::Read(std::string(ASHTECH_SOURCE_DIR) +
                                                              "/examples/gg24_sample.bin"));
    const qc::Session_Report r = session.Finish({});
    EXPECT_FALSE(r.dual);
    EXPECT_EQ(r.slips, 0u);
    EXPECT_EQ(r.mp1.count, 0u);
    int glonass = 0;
    for (const auto& sat : r.satellites) {
        EXPECT_EQ(sat.elevation_from_ephemeris, sat.system == 'G') << sat.name;
        EXPECT_GT(sat.s1.count, 0u) << sat.name;
        EXPECT_EQ(sat.s2.count, 0u) << sat.name;
        EXPECT_GT(sat.have, 0u) << sat.name;
        glonass += sat.system == 'R';
    }
    EXPECT_GT(glonass, 0);
}

}  // namespace
