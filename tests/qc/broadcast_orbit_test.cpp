// Satellite positions from broadcast ephemerides: the orbit evaluation held
// against positions computed outside the program, and the generator's
// broadcast ephemerides (harmonic terms, the week's end) and GLONASS
// reference times held against the sky they describe.
#include "qc/broadcast_orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "broadcast_orbit_fixture.h"
#include "decode/ashtech/models.h"
#include "decode/ashtech/raw_epoch_sink.h"
#include "sample_streams.h"
#include "support/ashtech_feed.h"

namespace {

constexpr double WEEK = 604800.0;

double Distance(const qc::Ecef& a, double x, double y, double z) {
    return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
}

TEST(Broadcast_Orbit, KeplerPositionMatchesAnIndependentComputation) {
    const KeplerData k = qc_test::Rinex_Example_Ephemeris();
    for (const qc_test::Reference_Position& r : qc_test::REFERENCE_POSITIONS) {
        SCOPED_TRACE(r.since_toe);
        const qc::Ecef p = qc::Kepler_Position(k, k.week * WEEK + k.toe + r.since_toe);
        EXPECT_LT(Distance(p, r.x, r.y, r.z), 0.001);
    }
}

struct Ephemeris_Sink final : Raw_Epoch_Sink {
    std::vector<KeplerData> ephemerides;
    void Raw_Epoch_Closed(const Raw_Epoch&) override {}
    void Raw_Gps_Ephemeris(const KeplerData& k) override { ephemerides.push_back(k); }
};

// The generated stream decoded: the broadcast ephemerides as the decoder gives them.
std::vector<KeplerData> Decoded_Ephemerides(const sample_streams::Plan& plan) {
    Ephemeris_Sink sink;
    std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
    decoder->Add_Raw_Sink(&sink);
    ashtech_feed::Feed(*decoder, sample_streams::Z12(plan));
    decoder->Remove_Raw_Sink(&sink);
    return sink.ephemerides;
}

// Every ephemeris the generator broadcasts places its satellite where the
// generator's sky has it, harmonic terms included, also when the reference
// time is the week's end (toe 604800 of the sky, broadcast as 0 of the next).
TEST(Broadcast_Orbit, GeneratedEphemeridesDescribeTheGeneratedSky) {
    const struct {
        const char* what;
        double start;
        int epochs;
    } cases[] = {{"the samples' hour", 268050.0, 300}, {"the week's end", 604000.0, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sample_streams::Plan plan;
        plan.start = c.start;
        plan.epochs = c.epochs;
        const scenario::Sky sky(plan.lat, plan.lon, plan.height, plan.week,
                                std::ceil(plan.start / 7200.0) * 7200.0, false);
        const std::vector<KeplerData> decoded = Decoded_Ephemerides(plan);
        ASSERT_FALSE(decoded.empty());
        bool harmonics = false;
        for (const KeplerData& k : decoded) {
            harmonics = harmonics || (k.crs != 0 && k.crc != 0 && k.cuc != 0 && k.cus != 0 &&
                                      k.cic != 0 && k.cis != 0 && k.tgd != 0 && k.af2 != 0);
            for (const scenario::Orbit& o : sky.Orbits()) {
                if (o.prn != k.prn) continue;
                for (double t : {plan.start, plan.start + plan.epochs}) {
                    scenario::Vec3 p, v;
                    scenario::Sky::Position(o, t, p, v);
                    const qc::Ecef q = qc::Kepler_Position(k, plan.week * WEEK + t);
                    EXPECT_LT(Distance(q, p.x, p.y, p.z), 0.05) << "PRN " << k.prn << " at " << t;
                }
            }
        }
        EXPECT_TRUE(harmonics) << "every broadcast term non-zero on some satellite";
    }
}

// A GLONASS ephemeris gives the satellite at its reference time tb, a
// quarter hour of the Moscow day, also past the GLONASS midnight (21:00 UTC).
TEST(Broadcast_Orbit, GlonassReferenceTimesFollowTheMoscowDay) {
    constexpr double LEAP = 14.0;
    const scenario::Sky sky(48.1486, 11.5680, 545.0, 1459, 0.0, true);
    const double midnight = 2 * 86400.0 + 21 * 3600.0 + LEAP;  // GPS time of 00:00 Moscow
    for (double t : {midnight - 600.0, midnight + 10.0, midnight + 1500.0}) {
        for (const scenario::Orbit& o : sky.Orbits()) {
            if (o.prn <= 32) continue;
            SCOPED_TRACE(testing::Message() << "slot " << o.prn - 37 << " at " << t);
            const nav_messages::Sng m = sample_streams::Sng_Of(sky, o.prn, t);
            ASSERT_EQ(m.tb % 900, 0);
            ASSERT_GE(m.tb, 0);
            ASSERT_LT(m.tb, 86400);
            // The instant of tb: the latest with that Moscow time of day up to t.
            const double moscow = std::fmod(t - LEAP + 10800.0, 86400.0);
            const double since = std::fmod(moscow - m.tb + 86400.0, 86400.0);
            ASSERT_LT(since, 900.0);
            scenario::Vec3 p, v;
            scenario::Sky::Position(o, t - since, p, v);
            EXPECT_LT(std::abs(m.x * 1000.0 - p.x) + std::abs(m.y * 1000.0 - p.y) +
                          std::abs(m.z * 1000.0 - p.z),
                      1.0);
        }
    }
}

}  // namespace
