// Receiver time: epoch times from sequence tags, half-hour and week turns,
// ageing, the leap-second switch and the GLONASS tags.
#include "encoder/nav_messages.h"
#include "stream/counting_decoder.h"
#include "stream/stream_test_base.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;

// Feeds observation, position and navigation messages to decoders and checks which time each
// resulting epoch gets. Sequence tags count twentieths of a second and start again every half
// hour, so a tag needs the decoder's week and second to become a full time. Those come from
// Set_Time, from direct writes or from messages in the stream, and they persist between calls to
// Feed together with the last tag. Ageing and repeated requests follow the fixture's clock, which
// the tests advance by hand.
class Receiver_Time : public Stream_Test {};

// The decoder's second and last tag before one message, the tag of that message, and the time
// expected afterwards.
struct Tag_Case {
    int tow;
    // 0xFFFF stands for no tag received yet, so there is nothing to compare the new one with.
    uint16_t last_seq;
    uint16_t seq;
    double seconds;  // of the epoch
    int new_tow;
    uint16_t week;
};

class Tag_Time : public Receiver_Time, public ::testing::WithParamInterface<Tag_Case> {};

// A tag lower than the last one means a new half hour: from second 1799, tags 35990 then 10 give
// 1800 + 10 / 20 = 1800.5. If the second has already reached 1800, a fall from 35980 to 20 must
// not add another half hour, so the result is 1801 and not 3601.
TEST_P(Tag_Time, FollowsTheReceiverTime) {
    const Tag_Case& c = GetParam();
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, c.tow);
    d->last_seq = c.last_seq;
    // The middle argument counts the messages still to come for the tag; 0 closes the epoch at
    // once.
    auto r = Feed(*d, Mpc(Sat_Obs(c.seq, 0, 3)));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), c.seconds);
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Week(), c.week);
    // The decoder keeps whole seconds, so 1799.75 leaves 1799 here.
    EXPECT_EQ(d->tow, c.new_tow);
    EXPECT_EQ(d->gps_week, c.week);
    EXPECT_EQ(d->last_seq, c.seq);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, Tag_Time,
    ::testing::Values(Tag_Case{1799, 35990, 10, 1800.5, 1800, 1400},      // half hour
                      Tag_Case{604799, 35980, 0, 0.0, 0, 1401},           // week
                      Tag_Case{3600, 0xFFFF, 100, 3605.0, 3605, 1400},    // first tag
                      Tag_Case{1799, 35990, 35995, 1799.75, 1799, 1400},  // same half hour
                      Tag_Case{1800, 35980, 20, 1801.0, 1801, 1400}),     // already turned
    [](const auto& info) {
        return "tow" + std::to_string(info.param.tow) + "_seq" + std::to_string(info.param.seq);
    });

TEST_F(Receiver_Time, PositionAtTheFirstSecondOfAHalfHourDoesNotDelayTheNextEpoch) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 1798);
    Position_Fix fix;
    fix.time_ms = 1800000;  // the epoch of this position lost its observations
    // The position moves the second to 1800 before tag 20 arrives. Tag 20 is lower than 35980, but
    // the half hour has been counted by then, so its epoch is 1800 + 1 s.
    auto r = Feed(*d, Join({Epoch_Mpc(35980, {3, 5}), Pbn(fix), Epoch_Mpc(20, {3, 5})}));
    ASSERT_EQ(r.epochs.size(), 2u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 1799.0);
    EXPECT_EQ(r.epochs[1].ReadGPSTime().Seconds(), 1801.0);
    EXPECT_EQ(d->tow, 1801);
}

TEST_F(Receiver_Time, ObservationsWaitForWeekAndSecond) {
    auto d = Quiet_Z12();
    // Three observations under two tags: the pair sharing tag 2000 is reported once.
    auto r = Feed(*d, Join({Epoch_Mpc(2000, {3, 5}), Epoch_Mpc(2020, {3})}));
    EXPECT_TRUE(r.epochs.empty());
    ASSERT_EQ(r.Count(239), 2) << r.Report_List();  // once per tag
    EXPECT_EQ(r.With(239)[0].args, std::vector<std::string>{"receiver time not yet known"});
    EXPECT_EQ(r.With(239)[0].code, 55);

    d->gps_week = 1400;  // week known, second not yet
    r = Feed(*d, Epoch_Mpc(2040, {3}));
    EXPECT_TRUE(r.epochs.empty());
    EXPECT_EQ(r.Count(239), 1);

    Position_Fix fix;
    fix.time_ms = 103000;
    // The position supplies the missing second, 103, and tag 2080 then gives 2080 / 20 = 104 s in
    // the week set above.
    r = Feed(*d, Join({Pbn(fix), Epoch_Mpc(2080, {3})}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 104.0);
}

// With the week from a reference (a fileset read back), the epoch before the
// first position waits for it and takes its half hour: the tag's time in the
// position's half hour, or in the one before when the tag lies beyond it.
TEST_F(Receiver_Time, WithAWeekReferenceTheFirstEpochWaitsForItsPosition) {
    const struct {
        uint16_t tag;
        int32_t position_ms;
        double seconds;  // of the epoch
    } cases[] = {
        {2040, 5400000 + 102000, 5502.0},  // the position's own second
        {35980, 1800000, 1799.0},          // a half hour earlier than the position's
        {35990, 1799500, 1799.5},          // the same half hour, a tag to the 0.05 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto d = Quiet_Z12();
        d->Set_Week_Reference(1400);
        Position_Fix fix;
        fix.time_ms = c.position_ms;
        auto r = Feed(*d, Join({Epoch_Mpc(c.tag, {3, 5}), Pbn(fix)}));
        ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
        EXPECT_EQ(r.epochs[0].ReadGPSTime().Week(), 1400u);
        EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), c.seconds);
        EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
        EXPECT_EQ(r.Count(239), 0) << r.Report_List();
    }
    // No position before the next epoch, nor at the end: nothing dates
    // them, and each is reported as without the week.
    auto d = Quiet_Z12();
    d->Set_Week_Reference(1400);
    auto r = Feed(*d, Join({Epoch_Mpc(2000, {3}), Epoch_Mpc(2020, {3})}));
    EXPECT_TRUE(r.epochs.empty());
    EXPECT_EQ(r.Count(239), 2) << r.Report_List();
}

TEST_F(Receiver_Time, ReceiverTimeIsGivenUpAfter840SecondsWithoutANewTag) {
    // Built with false, the decoder controls the receiver, and such a decoder gives up its time.
    // The quiet one in the next test keeps it.
    Counting_Decoder<Ashtech_Z12> d(false);
    Set_Time(d, 1400, 100);
    ASSERT_EQ(Feed(d, Epoch_Mpc(2000, {3})).epochs.size(), 1u);
    // One second short of the limit the time still holds; a gap of the full 840 s, below, loses
    // it.
    clock.Advance(839);
    ASSERT_EQ(Feed(d, Epoch_Mpc(2020, {3})).epochs.size(), 1u);
    clock.Advance(840);
    auto r = Feed(d, Epoch_Mpc(2040, {3}));
    EXPECT_TRUE(r.epochs.empty());
    EXPECT_EQ(r.Count(239), 1) << r.Report_List();
    // Week 0 and second -1 are the unknown state. The last tag stays at 2020 because the refused
    // observation does not enter its own 2040.
    EXPECT_EQ(d.gps_week, 0);
    EXPECT_EQ(d.tow, -1);
    EXPECT_EQ(d.last_seq, 2020);
}

TEST_F(Receiver_Time, WithoutReceiverControlAnHourOfSilenceKeepsTheTime) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    ASSERT_EQ(Feed(*d, Epoch_Mpc(2000, {3})).epochs.size(), 1u);
    // Far beyond the 840 s at which a decoder with receiver control would drop the time.
    clock.Advance(3600);
    auto r = Feed(*d, Epoch_Mpc(2020, {3}));
    EXPECT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(d->gps_week, 1400);
}

TEST_F(Receiver_Time, LeapSecondChangeIsAppliedOnceItsTimeHasCome) {
    Counting_Decoder<Ashtech_Z12> d(true);
    Set_Time(d, 1400, 190);
    d.leap_seconds = 13;
    d.leap_seconds_future = 14;
    d.leap_week = 1400;
    d.leap_time = 200;
    // The tags stand for 199, 200 and 201 s, so the stream crosses the change at 200 s. The single
    // report shows that the third epoch does not apply it again.
    auto r = Feed(d, Join({Epoch_Mpc(3980, {3}), Epoch_Mpc(4000, {3}), Epoch_Mpc(4020, {3})}));
    ASSERT_EQ(r.epochs.size(), 3u);
    ASSERT_EQ(r.Count(273), 1) << r.Report_List();
    EXPECT_EQ(r.With(273)[0].args, (std::vector<std::string>{"13", "14"}));
    EXPECT_EQ(d.leap_seconds, 14);
    // The change asks for UTC data even though this decoder was built with true, which holds back
    // the requests made on positions.
    EXPECT_EQ(d.utc_requests, 1);
}

TEST_F(Receiver_Time, GlonassTagsWaitForTheLeapSeconds) {
    Counting_Decoder<Ashtech_Z18> d(true, true);
    Set_Time(d, 1400, 10);
    // Satellites 40 and 41 are GLONASS. Their tags follow another time scale and cannot be placed
    // until the leap seconds are known, so even the closed tag 100 gives no epoch.
    auto r = Feed(
        d, Join({Mpc(Sat_Obs(100, 1, 40)), Mpc(Sat_Obs(100, 0, 41)), Mpc(Sat_Obs(120, 0, 40))}));
    EXPECT_TRUE(r.epochs.empty());
    ASSERT_EQ(r.Count(264), 2) << r.Report_List();  // once per tag
    EXPECT_EQ(r.With(264)[0].args, std::vector<std::string>{"MCA,"});
    EXPECT_EQ(r.With(264)[0].code, 57);
    EXPECT_EQ(d.utc_requests, 1);  // at most every 40 s
    clock.Advance(41);
    Feed(d, Mpc(Sat_Obs(140, 0, 40)));
    EXPECT_EQ(d.utc_requests, 2);

    d.leap_seconds = 13;
    // 13 s are 260 twentieths: 35990 + 260 = 36250, which wraps at 36000 to 250, or 12.5 s into
    // the half hour.
    r = Feed(d, Mpc(Sat_Obs(35990, 0, 40)));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(d.last_seq, 250);
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 12.5);
}

TEST_F(Receiver_Time, AfterALeapSecondChangeGlonassTagsFollowTheGpsTag) {
    auto d = std::unique_ptr<Ashtech_Z18>(Ashtech_Z18::Construct(true));
    Set_Time(*d, 1400, 1000);
    d->leap_seconds = d->leap_seconds_future = 14;
    d->leap_week = 1400;
    d->leap_time = 990;
    // The receiver still counts its GLONASS tags with the old 13 s.
    auto r = Feed(*d, Join({Mpc(Sat_Obs(20000, 2, 3)), Mpc(Sat_Obs(20000 - 260, 1, 40)),
                            Mpc(Sat_Obs(20000 - 260, 0, 41))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 3);
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 1000.0);
    EXPECT_EQ(r.Count(289), 1);
    EXPECT_EQ(d->last_glo_seq, 20000);

    // Six hours after the change the correction stands on its own.
    Set_Time(*d, 1400, 990 + 21600);
    // Clearing the last tag leaves no GPS tag to follow.
    d->last_seq = 0xFFFF;
    r = Feed(*d, Mpc(Sat_Obs(20000 - 260, 0, 40)));
    ASSERT_EQ(r.epochs.size(), 1u);
    // 19740 plus 14 s of 20 counts each.
    EXPECT_EQ(d->last_seq, 20020);
    EXPECT_EQ(r.Count(289), 0);
}

// The time of an epoch that becomes known between two messages of its tag is
// that tag's time, never the value left from before.
TEST_F(Receiver_Time, TimeLearntWithinATagGivesThatTagItsOwnTime) {
    Position_Fix fix;
    fix.time_ms = 100000;
    const wire::Bytes week = nav_messages::Snv_Message(nav_messages::Snv{});
    // In both cases the missing half of the time arrives between the two messages of tag 2020. The
    // epoch must then be 2020 / 20 = 101 s, not the 100 s of the position.
    const struct {
        const char* what;
        wire::Bytes stream;
    } cases[] = {
        {"week from an ephemeris",
         Join({Pbn(fix), Mpc(Sat_Obs(2020, 1, 3)), week, Mpc(Sat_Obs(2020, 0, 5))})},
        {"second from a position",
         Join({week, Mpc(Sat_Obs(2020, 1, 3)), Pbn(fix), Mpc(Sat_Obs(2020, 0, 5))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new decoder for each case, or the week and second learnt in the first would carry over
        // to the second.
        auto d = Quiet_Z12();
        auto r = Feed(*d, c.stream);
        ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
        EXPECT_EQ(r.epochs[0].ReadGPSTime().Week(), 1459);
        EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 101.0);
    }
}

TEST_F(Receiver_Time, AfterTheTimeWasGivenUpATagGetsTheTimeLearntAgain) {
    Counting_Decoder<Ashtech_Z12> d(false);
    Set_Time(d, 1459, 100);
    ASSERT_EQ(Feed(d, Epoch_Mpc(2000, {3})).epochs.size(), 1u);
    // Longer than the 840 s limit, so the first message of the next tag finds the time gone.
    clock.Advance(900);
    Position_Fix fix;
    fix.time_ms = 1000000;
    // The position brings back the second and the navigation message the week while tag 20020 is
    // still open; its last message closes the epoch at 20020 / 20 = 1001 s.
    auto r =
        Feed(d, Join({Mpc(Sat_Obs(20020, 2, 3)), Mpc(Sat_Obs(20020, 1, 5)), Pbn(fix),
                      nav_messages::Snv_Message(nav_messages::Snv{}), Mpc(Sat_Obs(20020, 0, 7))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 1001.0) << "not the 100 s from before";
}

TEST_F(Receiver_Time, AGlonassFirstMessageAfterALeapSecondChangeKeepsItsOwnTag) {
    auto d = std::unique_ptr<Ashtech_Z18>(Ashtech_Z18::Construct(true));
    Set_Time(*d, 1400, 1000);
    d->leap_seconds = d->leap_seconds_future = 14;
    d->leap_week = 1400;
    d->leap_time = 990;
    // No GPS tag yet to follow: the corrected GLONASS tag stands.
    auto r = Feed(*d, Join({Mpc(Sat_Obs(20000 - 280, 1, 40)), Mpc(Sat_Obs(20000, 0, 3))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadGPSTime().Seconds(), 1000.0);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
}

}  // namespace
