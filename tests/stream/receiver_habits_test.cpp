// The generator's scenarios hold the habits of the real receivers, seen
// through the decoder: a Z-12 clock that drifts by -1 us/s and steps by 1 ms
// every 15 to 20 minutes (codes jump by c x 1 ms, phases do not), a start-up
// jump, the 8-bit smoothing count that wraps, start-up placeholder
// positions, a stop-and-go rover, a session across midnight with single
// epochs missing, and a Z-18 with GLONASS on both frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "decode/ashtech/models.h"
#include "decode/ashtech/raw_epoch_sink.h"
#include "sample_streams.h"
#include "support/ashtech_feed.h"

namespace {

constexpr double C = 299792458.0;

struct Kept_Epoch {
    double gps_seconds = 0;
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
};

struct Epoch_Keeper final : Raw_Epoch_Sink {
    std::vector<Kept_Epoch> epochs;
    void Raw_Epoch_Closed(const Raw_Epoch& e) override {
        Kept_Epoch k;
        k.gps_seconds = e.gps_seconds;
        k.position = *e.position;
        k.records.assign(e.records, e.records + e.count);
        epochs.push_back(k);
    }
};

template <typename Model>
std::vector<Kept_Epoch> Decoded(const wire::Bytes& stream) {
    Epoch_Keeper keeper;
    std::unique_ptr<Model> decoder(Model::Construct(true));
    decoder->Add_Raw_Sink(&keeper);
    ashtech_feed::Feed(*decoder, stream);
    decoder->Remove_Raw_Sink(&keeper);
    return keeper.epochs;
}

const RAWDATA* Find(const Kept_Epoch& e, int svprn) {
    for (const RAWDATA& r : e.records)
        if (r.svprn == svprn) return &r;
    return nullptr;
}

TEST(Receiver_Habits, DriftingClockStepsByMillisecondsInCodesNotPhases) {
    const sample_streams::Plan plan = sample_streams::Drifting_Session();
    const std::vector<Kept_Epoch> epochs = Decoded<Ashtech_Z12>(sample_streams::Z12(plan));
    ASSERT_EQ(epochs.size(), static_cast<size_t>(plan.epochs));

    std::vector<double> steps_at;
    int startup_jumps = 0;
    for (size_t i = 1; i < epochs.size(); ++i) {
        const Kept_Epoch &a = epochs[i - 1], &b = epochs[i];
        ASSERT_EQ(b.gps_seconds - a.gps_seconds, 20.0);
        const double change_ms = (b.position.clock_offset - a.position.clock_offset) / C * 1e3;
        const bool step = change_ms > 0.9788 && change_ms < 0.9830;
        if (step) steps_at.push_back(b.gps_seconds);
        if (std::abs(change_ms + 0.577 + 0.020) < 0.001) {
            ++startup_jumps;
            EXPECT_LT(b.gps_seconds - epochs[0].gps_seconds, 60.0) << "in the first minute";
        }
        if (!step && std::abs(change_ms + 0.597) >= 0.001) {
            // 20-30 us an epoch; the record keeps the offset in single precision.
            EXPECT_GE(change_ms, -0.0305) << b.gps_seconds;
            EXPECT_LE(change_ms, -0.0195) << b.gps_seconds;
        }
        // Code minus phase of every satellite in both: c x 1 ms at a step,
        // the ionosphere's slow change otherwise.
        for (const RAWDATA& r : b.records) {
            const RAWDATA* before = Find(a, r.svprn);
            if (!before) continue;
            const double lambda = C / 1575.42e6;
            const double cmp = (r.obs[0].raw_range - before->obs[0].raw_range) * C -
                               (r.obs[0].phase - before->obs[0].phase) * lambda;
            const double expected = step ? C * 1e-3 : 0.0;
            if (std::abs(change_ms + 0.597) >= 0.001) {
                EXPECT_NEAR(cmp, expected, 5.0) << "G" << int(r.svprn) << " at " << b.gps_seconds;
            }
        }
    }
    EXPECT_EQ(startup_jumps, 1);
    // By hand: +0.25 ms, -1 us/s and -0.577 ms at 40 s reach -0.5 ms at 173 s,
    // the 20-s epoch of 180 s; then 1 ms more every 1000 s.
    ASSERT_EQ(steps_at.size(), 11u);
    for (size_t i = 0; i < steps_at.size(); ++i)
        EXPECT_EQ(steps_at[i] - epochs[0].gps_seconds, 180.0 + 1000.0 * i);
    for (size_t i = 1; i < steps_at.size(); ++i) {
        EXPECT_GE(steps_at[i] - steps_at[i - 1], 15 * 60.0);
        EXPECT_LE(steps_at[i] - steps_at[i - 1], 20 * 60.0);
    }
}

TEST(Receiver_Habits, SmoothingCountWrapsAndPlaceholdersComeFirst) {
    const sample_streams::Plan plan = sample_streams::Drifting_Session();
    const std::vector<Kept_Epoch> epochs = Decoded<Ashtech_Z12>(sample_streams::Z12(plan));
    ASSERT_GT(epochs.size(), 8u);
    // A satellite tracked from the first epoch: 80, 160, 240, 320 and 400 in 8 bits.
    const int svprn = epochs[0].records.at(0).svprn;
    const int expected[] = {80, 160, 240, 64, 144, 144, 144};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RAWDATA* r = Find(epochs[i], svprn);
        ASSERT_NE(r, nullptr);
        for (const CHAN_OBS& o : r->obs) {
            const int count = o.smooth_count;  // packed fields are copied, never bound
            EXPECT_EQ(count, expected[i]) << "epoch " << i;
        }
    }
    // Placeholders: PDOP 0 and kilometres from the fixes after them.
    const PBN_RECORD& fix = epochs[5].position;
    for (size_t i = 0; i < 3; ++i) {
        const PBN_RECORD& p = epochs[i].position;
        const double away = std::hypot(p.x - fix.x, p.y - fix.y, p.z - fix.z);
        if (i < static_cast<size_t>(plan.habits.placeholder_epochs)) {
            EXPECT_EQ(int{p.pdop}, 0);
            EXPECT_GT(away, 1000.0);
        } else {
            EXPECT_GT(int{p.pdop}, 0);
            EXPECT_LT(away, 10.0);
        }
    }
}

TEST(Receiver_Habits, StopAndGoRoverNamesItsMarksAndMovesBetweenThem) {
    const sample_streams::Plan plan = sample_streams::Stop_And_Go();
    const std::vector<Kept_Epoch> epochs = Decoded<Ashtech_Z12>(sample_streams::Z12(plan));
    ASSERT_EQ(epochs.size(), static_cast<size_t>(plan.epochs));
    // Stretches of one site name, with the mean position of each mark.
    struct Stretch {
        std::string site;
        int epochs = 0;
        double x = 0, y = 0, z = 0;
    };
    std::vector<Stretch> stretches;
    for (const Kept_Epoch& e : epochs) {
        const std::string site(e.position.site, 4);
        if (stretches.empty() || stretches.back().site != site) stretches.push_back({site});
        Stretch& s = stretches.back();
        ++s.epochs;
        s.x += e.position.x;
        s.y += e.position.y;
        s.z += e.position.z;
    }
    const std::vector<std::string> sites = {"ROV1", "????", "ROV2", "????",
                                            "ROV3", "????", "ROV4", "????"};
    ASSERT_EQ(stretches.size(), sites.size());
    const Stretch* last_mark = nullptr;
    for (size_t i = 0; i < stretches.size(); ++i) {
        Stretch& s = stretches[i];
        EXPECT_EQ(s.site, sites[i]);
        if (s.site == "????") {
            EXPECT_EQ(s.epochs, plan.rover.moving_epochs);
            continue;
        }
        if (i + 1 < stretches.size()) {
            EXPECT_EQ(s.epochs, plan.rover.occupation_epochs);
        }
        s.x /= s.epochs, s.y /= s.epochs, s.z /= s.epochs;
        if (last_mark) {
            // Horizontal at this height: the marks lie at one up.
            const double d = std::hypot(s.x - last_mark->x, s.y - last_mark->y, s.z - last_mark->z);
            EXPECT_GE(d, 7.0) << s.site;
            EXPECT_LE(d, 24.0) << s.site;
        }
        last_mark = &s;
    }
}

TEST(Receiver_Habits, TwoDaySessionCrossesMidnightWithSingleEpochsMissing) {
    const sample_streams::Plan plan = sample_streams::Two_Day_Session();
    const std::vector<Kept_Epoch> epochs = Decoded<Ashtech_Z12>(sample_streams::Z12(plan));
    ASSERT_GT(epochs.size(), 1000u);
    // 1997-05-28 18:00:00 and 05-29 05:59:30, GPS time; week 907 began on 05-25.
    const double week_start = 907 * 604800.0;
    EXPECT_EQ(epochs.front().gps_seconds, week_start + 3 * 86400.0 + 18 * 3600.0);
    EXPECT_EQ(epochs.back().gps_seconds, week_start + 4 * 86400.0 + 6 * 3600.0 - 30.0);
    int gaps = 0;
    for (size_t i = 1; i < epochs.size(); ++i) {
        const double dt = epochs[i].gps_seconds - epochs[i - 1].gps_seconds;
        EXPECT_TRUE(dt == 30.0 || dt == 60.0) << dt;
        gaps += dt == 60.0;
    }
    EXPECT_EQ(gaps, plan.epochs / plan.gap_every);
    EXPECT_EQ(epochs.size(), static_cast<size_t>(plan.epochs - gaps));
}

TEST(Receiver_Habits, Z18TracksGlonassOnBothFrequencies) {
    sample_streams::Plan plan;
    plan.epochs = 60;
    const std::vector<Kept_Epoch> epochs = Decoded<Ashtech_Z18>(sample_streams::Z18(plan));
    ASSERT_EQ(epochs.size(), 60u);
    const scenario::Sky sky(plan.lat, plan.lon, plan.height, plan.week,
                            std::ceil(plan.start / 7200.0) * 7200.0, true);
    const Kept_Epoch& e = epochs.back();
    int glonass = 0;
    for (const scenario::Sighting& s :
         sky.Visible(e.gps_seconds - plan.week * 604800.0, 5.0, true)) {
        const RAWDATA* r = Find(e, s.prn - 5);  // slot + 32 as sent
        ASSERT_NE(r, nullptr) << "slot " << s.prn - 37;
        ++glonass;
        // The codes of L1 and L2, less the UTC offset and the receiver clock,
        // are the range plus the ionosphere of their frequency.
        const double clock = e.position.clock_offset / C;
        for (int b : {0, 2}) {
            const double code = (r->obs[b].raw_range - plan.leap_seconds - clock) * C;
            EXPECT_GT(code - s.range_m, 0.0) << b;
            EXPECT_LT(code - s.range_m, 40.0) << b;
            const double phase = r->obs[b].phase;
            EXPECT_NE(phase, 0.0);
        }
    }
    EXPECT_GE(glonass, 4);
}

}  // namespace
