// Corrupted messages whose checksum happens to agree: a position outside the
// week, a tag beyond the half hour, before the last position or after the
// position that closes its epoch. They are dropped with a report; good
// streams (the real capture, the samples, gaps, files in a row) lose nothing.
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "stream/stream_test_base.h"
#include "support/captures.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;

constexpr uint16_t WEEK = 1400;

Position_Fix Fix(double seconds) {
    Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(seconds * 1000.0));
    return p;
}

uint16_t Tag(double seconds) {
    return static_cast<uint16_t>(std::lround(std::fmod(seconds, 1800.0) / 0.05));
}

// One receiver epoch: two satellites, then the position that closes it.
wire::Bytes Receiver_Epoch(double seconds) {
    return Join({Epoch_Mpc(Tag(seconds), {3, 5}), Pbn(Fix(seconds))});
}

wire::Bytes Receiver_Epochs(double first, int count) {
    wire::Bytes out;
    for (int k = 0; k < count; ++k) wire::Append(out, Receiver_Epoch(first + k));
    return out;
}

wire::Bytes File_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return wire::Bytes(std::istreambuf_iterator<char>(in), {});
}

wire::Bytes Sample(const char* model) {
    return File_Bytes(std::string(ASHTECH_SOURCE_DIR) + "/examples/" + model + "_sample.bin");
}

std::vector<double> Epoch_Times(const ashtech_feed::Result& r) {
    std::vector<double> times;
    for (const EPO_DATA& e : r.epochs) times.push_back(e.ReadGPSTime().secondsSinceGPS());
    return times;
}

std::vector<double> Position_Times(const ashtech_feed::Result& r) {
    std::vector<double> times;
    for (const Position& p : r.positions) {
        double t = 0;
        p.Read_Time(t);
        times.push_back(t);
    }
    return times;
}

// Reports of dropped input (a moved epoch, 5206, is kept).
const int DROP_REPORTS[] = {5203, 5204, 5205, 5207};

int Drop_Reports(const ashtech_feed::Result& r) {
    int n = 0;
    for (int number : DROP_REPORTS) n += r.Count(number);
    return n;
}

class Epoch_Checks : public Stream_Test {};

TEST_F(Epoch_Checks, APositionOutsideTheWeekChangesNothing) {
    auto d = Quiet_Z12();
    Set_Time(*d, WEEK, 99);
    Position_Fix beyond;
    beyond.time_ms = 700000000;  // 700 000 s
    auto r = Feed(*d, Join({Receiver_Epochs(100, 2), Epoch_Mpc(Tag(102), {3, 5}), Pbn(beyond),
                            Receiver_Epochs(103, 3)}));
    ASSERT_EQ(r.Count(5203), 1) << r.Report_List();
    EXPECT_EQ(r.With(5203)[0].args[0], "700000000");
    EXPECT_EQ(Epoch_Times(r), (std::vector<double>{WEEK * 604800.0 + 100, WEEK * 604800.0 + 101,
                                                   WEEK * 604800.0 + 102, WEEK * 604800.0 + 103,
                                                   WEEK * 604800.0 + 104, WEEK * 604800.0 + 105}));
    EXPECT_EQ(r.positions.size(), 5u);
    EXPECT_EQ(d->gps_week, WEEK);
}

// A single corrupted observation message between two good epochs.
TEST_F(Epoch_Checks, AWrongTagIsDroppedAndTheGoodEpochsKeepTheirTimes) {
    auto before_position = [](uint16_t tag) {
        // The observations of 101 were lost; its position came.
        return Join({Receiver_Epoch(100), Pbn(Fix(101)), Mpc(Sat_Obs(tag, 0, 9))});
    };
    auto closing_its_epoch = [](uint16_t tag) {
        return Join({Receiver_Epoch(100), Epoch_Mpc(Tag(101), {3, 5}), Mpc(Sat_Obs(tag, 0, 9)),
                     Pbn(Fix(101))});
    };
    const struct {
        const char* what;
        wire::Bytes stream;
        int report;
    } cases[] = {
        {"beyond the half hour", closing_its_epoch(60000), 5207},
        {"before the last position", before_position(Tag(100.5)), 5204},
        {"after the position that follows it", closing_its_epoch(Tag(400)), 5205},
        {"in the next half hour", closing_its_epoch(Tag(50)), 5205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Quiet_Z12();
        Set_Time(*d, WEEK, 99);
        auto r = Feed(*d, Join({c.stream, Receiver_Epochs(102, 2)}));
        EXPECT_EQ(r.Count(c.report), 1) << r.Report_List();
        const std::vector<double> positions = Position_Times(r);
        const std::set<double> position_times(positions.begin(), positions.end());
        for (double t : Epoch_Times(r)) EXPECT_EQ(position_times.count(t), 1u) << t;
        for (const EPO_DATA& e : r.epochs) EXPECT_EQ(e.ReadUint8Epo(1), 2);
        EXPECT_EQ(r.epochs.size(), positions.size() - (c.report == 5204 ? 1 : 0));
    }
}

// The time of the position that closes an epoch puts right a half hour taken
// from a receiver second left before a gap of more than half an hour.
TEST_F(Epoch_Checks, AfterALongGapTheClosingPositionGivesTheHalfHour) {
    auto d = Quiet_Z12();
    Set_Time(*d, WEEK, 999);
    auto r = Feed(
        *d, Join({Receiver_Epochs(1000, 3), Receiver_Epochs(3100, 3), Receiver_Epochs(9000, 2)}));
    ASSERT_EQ(r.epochs.size(), 8u) << r.Report_List();
    EXPECT_EQ(Epoch_Times(r), Position_Times(r)) << r.Report_List();
    EXPECT_EQ(r.Count(5205), 0);
}

// Positions every other second, then none at all: single-satellite epochs
// between them are the receiver's own and all stay.
TEST_F(Epoch_Checks, EpochsWithoutTheirOwnPositionStay) {
    auto d = Quiet_Z12();
    Set_Time(*d, WEEK, 99);
    wire::Bytes stream;
    std::vector<double> expected;
    for (int k = 0; k < 30; ++k) {
        const double t = 100 + k;
        wire::Append(stream, Epoch_Mpc(Tag(t), {3}));
        if (k < 20 && k % 2 == 0) wire::Append(stream, Pbn(Fix(t)));
        expected.push_back(WEEK * 604800.0 + t);
    }
    auto r = Feed(*d, stream);
    EXPECT_EQ(Epoch_Times(r), expected) << r.Report_List();
    EXPECT_EQ(Drop_Reports(r), 0) << r.Report_List();
}

// Real and generated streams, also cut or run one after the other, keep
// every epoch and every time they had.
TEST_F(Epoch_Checks, GoodStreamsLoseNoEpoch) {
    const wire::Bytes z12 = Sample("z12");
    const wire::Bytes gg24 = Sample("gg24");
    const wire::Bytes capture = File_Bytes(test_support::Capture_Path("ac12_binary.log"));
    ASSERT_FALSE(z12.empty());
    ASSERT_FALSE(capture.empty());
    // Two pieces of the Z-12 sample with a minute and a half of it left out,
    // cut at the end of a position message.
    const std::string pbn = "$PASHR,PBN,";
    std::vector<size_t> ends;
    for (auto it = z12.begin();
         (it = std::search(it, z12.end(), pbn.begin(), pbn.end())) != z12.end(); ++it)
        ends.push_back(static_cast<size_t>(it - z12.begin()) + pbn.size() + 56 + 2);
    ASSERT_GT(ends.size(), 200u);
    wire::Bytes gap(z12.begin(), z12.begin() + static_cast<long>(ends[100]));
    gap.insert(gap.end(), z12.begin() + static_cast<long>(ends[190]), z12.end());

    const struct {
        const char* what;
        std::function<Ashtech*()> decoder;
        wire::Bytes stream;
        size_t epochs;
    } cases[] = {
        {"Z-12 sample", [] { return Ashtech_Z12::Construct(true); }, z12, 299},
        {"GG24 sample", [] { return Ashtech_GG24::Construct(true); }, gg24, 299},
        // The second file's first epoch, before any position of its own, is
        // moved to the half hour of the position that closes it.
        {"Z-12 sample twice", [] { return Ashtech_Z12::Construct(true); }, Join({z12, z12}), 599},
        {"Z-12 sample with a gap", [] { return Ashtech_Z12::Construct(true); }, gap, 209},
        {"AC12 capture",
         [] {
             Ashtech* d = Ashtech_CA12::Construct(true);
             d->Set_Week_Reference(1459);
             return d;
         },
         capture, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Ashtech> d(c.decoder());
        auto r = Feed(*d, c.stream);
        EXPECT_EQ(r.epochs.size(), c.epochs) << r.Report_List();
        EXPECT_EQ(Drop_Reports(r), 0) << r.Report_List();
        const std::vector<double> positions = Position_Times(r);
        const std::set<double> position_times(positions.begin(), positions.end());
        for (double t : Epoch_Times(r)) EXPECT_EQ(position_times.count(t), 1u) << t;
    }
}

// Two-byte errors that the 8-bit XOR of an observation message cannot see:
// the tag of a few random messages changed, the elevation changed alike.
// Whatever gets through invents no epoch time, and of the sample's epochs
// only those that lost a message to the errors may go.
TEST_F(Epoch_Checks, TagErrorsTheChecksumMissesInventNoEpochTime) {
    const wire::Bytes clean = Sample("z12");
    ASSERT_FALSE(clean.empty());
    std::unique_ptr<Ashtech> reference(Ashtech_Z12::Construct(true));
    const std::vector<double> good = Epoch_Times(Feed(*reference, clean));
    const std::set<double> good_times(good.begin(), good.end());
    const std::string mpc = "$PASHR,MPC,";
    std::vector<size_t> bodies;
    for (auto it = clean.begin();
         (it = std::search(it, clean.end(), mpc.begin(), mpc.end())) != clean.end(); ++it)
        bodies.push_back(static_cast<size_t>(it - clean.begin()) + mpc.size());
    ASSERT_GT(bodies.size(), 1000u);

    constexpr int ERRORS = 6;
    int caught = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> which(0, bodies.size() - 1);
        std::uniform_int_distribution<int> flip(1, 255);
        wire::Bytes bytes = clean;
        for (int k = 0; k < ERRORS; ++k) {
            const size_t body = bodies[which(random)];
            const auto d = static_cast<uint8_t>(flip(random));
            bytes[body + (k % 2)] ^= d;  // a tag byte
            bytes[body + 4] ^= d;        // the elevation: the XOR stays right
        }
        std::unique_ptr<Ashtech> d(Ashtech_Z12::Construct(true));
        auto r = Feed(*d, bytes);
        caught += Drop_Reports(r);
        for (double t : Epoch_Times(r))
            EXPECT_EQ(good_times.count(t), 1u) << std::fixed << t << r.Report_List();
        std::set<double> kept;
        for (double t : Epoch_Times(r)) kept.insert(t);
        EXPECT_GE(kept.size(), good_times.size() - ERRORS) << r.Report_List();
    }
    EXPECT_GT(caught, 0);
}

}  // namespace
