// qc's position figures on a session whose first records are start-up
// placeholders (PDOP 0, 5 km east of the mark): mean and scatter from the
// fixes alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "decode/ashtech/models.h"
#include "qc/accumulator.h"
#include "qc/raw_feed.h"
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

}  // namespace
