// The project's own stream generators (sample streams, receiver emulator)
// against what real receivers send: the sign of the raw Doppler, taken from a
// real capture, and the time of week, which wraps at the end of the week.
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "receiver_emulator/epoch_stream.h"
#include "sample_generator/sample_streams.h"
#include "stream/stream_test_base.h"
#include "support/captures.h"

namespace {

constexpr double C = 299792458.0;
constexpr double L1_WAVELENGTH = C / 1575.42e6;

// The C/A range and Doppler of every satellite of every closed epoch, as the
// receiver sent them.
struct Range_Doppler_Sink : Raw_Epoch_Sink {
    struct Sample {
        double t, range_m, doppler_hz;
    };
    struct Epoch_Time {
        int week;
        double tow, gps_seconds;
    };
    std::map<int, std::vector<Sample>> by_satellite;
    std::vector<Epoch_Time> epochs;
    void Raw_Epoch_Closed(const Raw_Epoch& e) override {
        epochs.push_back({e.week, e.position->tow, e.gps_seconds});
        for (int i = 0; i < e.count; ++i) {
            const CHAN_OBS& ca = e.records[i].obs[0];
            by_satellite[e.records[i].svprn].push_back(
                {e.gps_seconds, ca.raw_range * C, ca.doppler * 1e-4});
        }
    }
};

// Over consecutive epochs of each satellite: how many range changes agree
// with the Doppler times the wavelength (the range rate the receiver counts),
// within 5 % and 5 m/s, and the first pair that does not.
struct Agreement {
    int pairs = 0, agreeing = 0;
    std::string first_disagreement;
};

Agreement Range_Rate_Against_Doppler(const Range_Doppler_Sink& sink) {
    Agreement a;
    for (const auto& [sv, samples] : sink.by_satellite) {
        for (size_t k = 1; k < samples.size(); ++k) {
            const auto& before = samples[k - 1];
            const auto& after = samples[k];
            const double dt = after.t - before.t;
            if (dt <= 0 || dt > 2) continue;
            const double range_rate = (after.range_m - before.range_m) / dt;
            const double doppler_rate = (before.doppler_hz + after.doppler_hz) / 2 * L1_WAVELENGTH;
            ++a.pairs;
            if (std::fabs(range_rate - doppler_rate) <= 0.05 * std::fabs(doppler_rate) + 5.0)
                ++a.agreeing;
            else if (a.first_disagreement.empty())
                a.first_disagreement = "sv " + std::to_string(sv) + " at " +
                                       std::to_string(after.t) + ": range rate " +
                                       std::to_string(range_rate) + " m/s, Doppler x lambda " +
                                       std::to_string(doppler_rate) + " m/s";
        }
    }
    return a;
}

Range_Doppler_Sink Decode(Ashtech& decoder, const wire::Bytes& bytes) {
    Range_Doppler_Sink sink;
    decoder.Add_Raw_Sink(&sink);
    ashtech_feed::Feed(decoder, bytes);
    decoder.Remove_Raw_Sink(&sink);
    return sink;
}

wire::Bytes File_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return wire::Bytes(std::istreambuf_iterator<char>(in), {});
}

class Generated_Streams : public Stream_Test {};

TEST_F(Generated_Streams, DopplerHasTheSignOfTheRangeRateAsInTheRealCapture) {
    // The capture is the reference: its receiver sends a positive Doppler for
    // a receding satellite (sv 28 recedes at about 493 m/s: +2590 Hz).
    std::unique_ptr<Ashtech_CA12> ca12(Ashtech_CA12::Construct(true));
    ca12->gps_week = 1459;
    const Range_Doppler_Sink capture =
        Decode(*ca12, File_Bytes(test_support::Capture_Path("ac12_binary.log")));
    ASSERT_EQ(capture.by_satellite.count(28), 1u);
    const auto& sv28 = capture.by_satellite.at(28);
    ASSERT_GE(sv28.size(), 2u);
    EXPECT_GT(sv28.back().range_m - sv28.front().range_m, 0.0) << "sv 28 recedes";
    EXPECT_NEAR(sv28.front().doppler_hz, 2590.0, 1.0);
    const Agreement real = Range_Rate_Against_Doppler(capture);
    EXPECT_GE(real.pairs, 6);
    EXPECT_EQ(real.agreeing, real.pairs) << real.first_disagreement;

    // The generators must agree with it.
    std::unique_ptr<Ashtech_Z12> z12(Ashtech_Z12::Construct(true));
    std::unique_ptr<Ashtech_GG24> gg24(Ashtech_GG24::Construct(true));
    std::unique_ptr<Ashtech_Z12> emulated(Ashtech_Z12::Construct(true));
    Set_Time(*emulated, 1459, 99);
    wire::Bytes emulator_bytes;
    for (long ms = 100000; ms < 110000; ms += 1000)
        wire::Append(emulator_bytes, wire::From_Text(emulator::Generated_Epoch(true, 5, ms)));
    sample_streams::Plan plan;
    plan.epochs = 60;
    struct Case {
        const char* what;
        Ashtech& decoder;
        wire::Bytes bytes;
    } cases[] = {
        {"bundled Z-12 sample", *z12,
         File_Bytes(std::string(ASHTECH_SOURCE_DIR) + "/examples/z12_sample.bin")},
        {"GG24 sample stream", *gg24, sample_streams::GG24(plan)},
        {"receiver emulator", *emulated, emulator_bytes},
    };
    for (Case& c : cases) {
        const Agreement a = Range_Rate_Against_Doppler(Decode(c.decoder, c.bytes));
        EXPECT_GE(a.pairs, 20) << c.what;
        EXPECT_EQ(a.agreeing, a.pairs) << c.what << ": " << a.first_disagreement;
    }
}

TEST_F(Generated_Streams, SampleTimeWrapsAtTheEndOfTheWeekAsAReceiversDoes) {
    sample_streams::Plan plan;
    plan.start = 604700.0;
    plan.epochs = 200;
    std::unique_ptr<Ashtech_Z12> z12(Ashtech_Z12::Construct(true));
    std::unique_ptr<Ashtech_GG24> gg24(Ashtech_GG24::Construct(true));
    struct Case {
        const char* what;
        Ashtech& decoder;
        wire::Bytes bytes;
    } cases[] = {
        {"Z-12", *z12, sample_streams::Z12(plan)},
        {"GG24", *gg24, sample_streams::GG24(plan)},
    };
    for (Case& c : cases) {
        const Range_Doppler_Sink sink = Decode(c.decoder, c.bytes);
        ASSERT_EQ(sink.epochs.size(), 200u) << c.what;
        for (size_t k = 0; k < sink.epochs.size(); ++k) {
            const double t = plan.start + static_cast<double>(k);
            const int week = t < 604800.0 ? 1459 : 1460;
            const auto& e = sink.epochs[k];
            ASSERT_EQ(e.week, week) << c.what << " epoch " << k;
            ASSERT_EQ(e.tow, t - (week - 1459) * 604800.0) << c.what << " epoch " << k;
            ASSERT_EQ(e.gps_seconds, 1459 * 604800.0 + t) << c.what << " epoch " << k;
        }
        EXPECT_EQ(sink.epochs.back().tow, 99.0) << c.what;
    }
}

}  // namespace
