// Observation bodies read in place: bodies cut short at the end of the input,
// and epochs that no client takes (only what the decoder checks is kept in
// them), which must give the reports of epochs that a client takes.
#include <cmath>
#include <limits>
#include <string>

#include "stream/stream_test_base.h"
#include "support/report_capture.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;

class Observation_Bodies : public Stream_Test {};

std::string Listed(const std::vector<Report>& reports) {
    ashtech_feed::Result r;
    r.reports = reports;
    return r.Report_List();
}

// The reports of a run in which no client takes the observation epochs.
std::vector<Report> Reports_Without_Client(Ashtech& decoder, const wire::Bytes& bytes) {
    test_support::Report_Capture capture;
    Memory_Source source(bytes, Stream_Source::Mode::Synchronous);
    source.Connect(&decoder);
    source.Work();
    source.Disconnect();
    return capture.All();
}

TEST_F(Observation_Bodies, EpochsNoClientTakesGiveTheReportsOfEpochsTaken) {
    // Values the epoch checks refuse, in several satellites and signals, and
    // a C/A-only message in an epoch of three signals (its missing L1 and L2
    // ranges read as absent).
    Observation negative = Sat_Obs(2000, 3, 3);
    negative.signals[1].range = -0.001;
    Observation not_a_number = Sat_Obs(2000, 2, 7);
    not_a_number.signals[0].range = std::numeric_limits<double>::quiet_NaN();
    not_a_number.signals[2].phase = 3e20;
    Observation fast = Sat_Obs(2000, 1, 9);
    fast.signals[2].doppler = 2100000000;  // 210 000 Hz
    const wire::Bytes bytes = Join({Mpc(negative), Mpc(not_a_number), Mpc(fast),
                                    Mca(Sat_Obs(2000, 0, 12)), Mpc(Sat_Obs(2020, 0, 3))});

    auto taken = Quiet_Z12();
    Set_Time(*taken, 1400, 100);
    const auto with_client = Feed(*taken, bytes);
    ASSERT_EQ(with_client.epochs.size(), 2u) << with_client.Report_List();
    EXPECT_EQ(with_client.Count(1309), 4) << with_client.Report_List();
    EXPECT_EQ(with_client.Count(1310), 1);
    EXPECT_EQ(with_client.Count(1311), 1);

    auto unread = Quiet_Z12();
    Set_Time(*unread, 1400, 100);
    EXPECT_EQ(Listed(Reports_Without_Client(*unread, bytes)), with_client.Report_List());
}

TEST_F(Observation_Bodies, ClientThatConnectsLaterGetsWholeEpochs) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    Reports_Without_Client(*d, Epoch_Mpc(2000, {3, 5}));
    const auto r = Feed(*d, Join({Epoch_Mpc(2020, {3, 5}), Epoch_Mpc(2040, {3})}));
    ASSERT_GE(r.epochs.size(), 1u) << r.Report_List();
    for (const EPO_DATA& e : r.epochs)
        for (int type : {0, 1, 2, 5, 15, 20, 25, 30, 35, 36})
            EXPECT_TRUE(e.Has_Obs(type, 0)) << "type " << type;
}

TEST_F(Observation_Bodies, BodyCutShortAtTheEndIsReportedWhereverItIsCut) {
    const wire::Bytes first = Mpc(Sat_Obs(2000, 0, 3));
    const wire::Bytes second = Mpc(Sat_Obs(2020, 0, 4));
    const size_t header = std::string("$PASHR,MPC,").size();
    for (size_t body = 1; body < static_cast<size_t>(Ashtech::LEN_L1_L2_SUFFIX); ++body) {
        SCOPED_TRACE("body bytes " + std::to_string(body));
        wire::Bytes bytes = first;
        bytes.insert(bytes.end(), second.begin(), second.begin() + header + body);
        auto d = Quiet_Z12();
        Set_Time(*d, 1400, 100);
        const auto r = Feed(*d, bytes);
        ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
        EXPECT_EQ(r.epochs[0].ReadUint8Obs(4, 0), 3);
        EXPECT_EQ(r.Count(252), 1) << r.Report_List();
    }
}

TEST_F(Observation_Bodies, BodyInPiecesOfOneByteReadsAsWhole) {
    const wire::Bytes bytes = Join({Epoch_Mpc(2000, {3, 5, 7}), Epoch_Mpc(2020, {3, 5})});
    auto whole = Quiet_Z12();
    Set_Time(*whole, 1400, 100);
    auto bytewise = Quiet_Z12();
    Set_Time(*bytewise, 1400, 100);
    const auto a = Feed(*whole, bytes);
    const auto b = Feed(*bytewise, bytes, 1);
    EXPECT_EQ(ashtech_feed::Describe(a), ashtech_feed::Describe(b));
    EXPECT_EQ(a.epochs.size(), 2u);
}

}  // namespace
