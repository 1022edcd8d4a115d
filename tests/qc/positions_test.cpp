// qc's position figures on a session whose first records are start-up
// placeholders (PDOP 0, 5 km east of the mark): mean and scatter from the
// fixes alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "decode/ashtech/models.h"
#include "qc/accumulator.h"
#include "qc/raw_feed.h"
#include "qc/text_summary.h"
#include "support/ashtech_feed.h"
#include "support/rover_stream.h"

namespace {

using rover_stream::Stretch;

qc::Session_Report Check(const std::vector<Stretch>& stretches) {
    qc::Session_Accumulator session;
    qc::Raw_Feed feed(session);
    std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
    decoder->Add_Raw_Sink(&feed);
    ashtech_feed::Feed(*decoder, rover_stream::Stream(stretches));
    decoder->Remove_Raw_Sink(&feed);
    return session.Finish({});
}

TEST(Qc_Positions, PlaceholdersStayOutOfMeanAndScatter) {
    // Two fixes 1 m apart in X, alternating: a scatter of 0.5 m in all.
    Stretch a{"MUC1", 1, 4100000.0, 1000000.0, 4800000.0};
    Stretch b = a;
    b.x += 1.0;
    Stretch placeholder = a;
    placeholder.epochs = 3;
    placeholder.y += 5000.0;
    placeholder.pdop = 0;
    std::vector<Stretch> stretches = {placeholder};
    for (int i = 0; i < 10; ++i) stretches.insert(stretches.end(), {a, b});
    const qc::Session_Report r = Check(stretches);
    const qc::Position_Report& p = r.position;
    EXPECT_EQ(p.count, 20u);
    EXPECT_NEAR(p.x, 4100000.5, 1e-6);
    EXPECT_NEAR(p.y, 1000000.0, 1e-6);
    EXPECT_NEAR(p.z, 4800000.0, 1e-6);
    const double sigma = std::sqrt(p.sigma_north * p.sigma_north + p.sigma_east * p.sigma_east +
                                   p.sigma_up * p.sigma_up);
    EXPECT_NEAR(sigma, 0.5, 0.03);  // the sample sigma of 20 values +-0.5 m
}

// A stop-and-go rover: each mark with its span and the mean of its own fixes
// (ROV2's first record a placeholder), the moving stretch between them.
TEST(Qc_Positions, OccupationsWithSpansAndMeans) {
    const Stretch rov1{"ROV1", 5, 4100000.0, 1000000.0, 4800000.0};
    const Stretch moving{"????", 3, 4100010.0, 1000005.0, 4799995.0};
    Stretch placeholder{"ROV2", 1, 4103000.0, 1000010.0, 4799990.0, 0};
    const Stretch rov2{"ROV2", 4, 4100020.0, 1000010.0, 4799990.0};
    const qc::Session_Report r = Check({rov1, moving, placeholder, rov2});
    const auto& o = r.position.occupations;
    ASSERT_EQ(o.size(), 3u);
    struct Want {
        const char* site;
        bool moving;
        int first, epochs, fixes;
        double x;
    } wants[] = {{"ROV1", false, 0, 5, 5, 4100000.0},
                 {"????", true, 5, 3, 3, 4100010.0},
                 {"ROV2", false, 8, 5, 4, 4100020.0}};
    const double t0 = rover_stream::WEEK * 604800.0 + rover_stream::START_TOW;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(wants[i].site);
        EXPECT_EQ(o[i].site, wants[i].site);
        EXPECT_EQ(o[i].moving, wants[i].moving);
        EXPECT_DOUBLE_EQ(o[i].first, t0 + wants[i].first);
        EXPECT_DOUBLE_EQ(o[i].last, t0 + wants[i].first + wants[i].epochs - 1);
        EXPECT_EQ(o[i].epochs, static_cast<std::size_t>(wants[i].epochs));
        EXPECT_EQ(o[i].fixes, static_cast<std::size_t>(wants[i].fixes));
        EXPECT_NEAR(o[i].x, wants[i].x, 1e-6);
    }
    const std::string text = qc::Text_Summary(r);
    EXPECT_NE(text.find("Occupations     3"), std::string::npos) << text;
    EXPECT_NE(text.find("X 4100020.000 Y 1000010.000 Z 4799990.000 m"), std::string::npos) << text;
}

}  // namespace
