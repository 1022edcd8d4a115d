// Observation messages: MPC and MCA into epochs, checks, raw records and the
// ephemeris request per epoch.
#include "stream/counting_decoder.h"
#include "stream/stream_test_base.h"
#include "support/param_names.h"
#include "support/recording_port.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;

// Checks how MPC and MCA messages become epochs and raw records, and which of them are refused.
// The tests build satellites with a tag and a count of messages still to come, feed them to a
// decoder whose time is already set, and read the epoch back by numbered types. The count drives
// everything: the first message sizes the epoch, and 0 or a new tag closes it. Raw records keep
// the values as sent, while the epoch gets converted ones, such as ranges in metres, which is why
// this constant is needed. The last tests follow the ephemeris requests that epochs set off.
constexpr double C = 299792458.0;

// Looks through every slot up to the capacity for the satellite number, which is type 4, and
// returns its index. The result is -1 when the satellite is absent, so check it before using it as
// an index.
int Entry(const EPO_DATA& e, int number) {
    for (int i = 0; i < e.Capacity(); ++i)
        if (e.ReadUint8Obs(4, i) == number) return i;
    return -1;
}

class Observations : public Stream_Test {
  protected:
    // The decoder is created by its member initialiser when the fixture is constructed, so it
    // already exists when SetUp runs. Second 100 matches tag 2000, as tags count in 50 ms units.
    void SetUp() override { Set_Time(*d, 1400, 100); }
    std::unique_ptr<Ashtech_Z12> d = Quiet_Z12();
};

// A satellite whose every value can be told apart.
Observation Rich_Satellite(uint16_t seq, uint8_t left) {
    Observation o;
    o.seq = seq;
    o.left = left;
    o.svprn = 5;
    o.elevation = 33;
    // The message carries half the azimuth: 77 here is expected as 154 degrees in the epoch.
    o.azimuth = 77;
    o.channel = 4;
    // The range is a travel time in seconds, and 0.07 s times C gives 20985472.06 m. The Doppler
    // counts in units of 1e-4 and changes its sign on the way into the epoch: 123456 becomes
    // -12.3456.
    o.signals[0] = {
        .warning = 0, .ireg = 100, .phase = 1e7 + 0.5, .range = 0.07, .doppler = 123456};
    o.signals[1] = {
        .warning = 0x40, .ireg = 100, .phase = 7.5e6 + 0.25, .range = 0.0700001, .doppler = 1000};
    o.signals[2] = {
        .warning = 0x80, .ireg = 10, .phase = 5.5e6, .range = 0.0700002, .doppler = -50000};
    return o;
}

TEST_F(Observations, MpcEpochBecomesOneRecordWithEveryType) {
    // The counts 2, 1, 0 announce three messages; the last one closes the epoch without waiting
    // for a new tag.
    auto r = Feed(*d, Join({Mpc(Rich_Satellite(2000, 2)), Mpc(Sat_Obs(2000, 1, 0)),
                            Mpc(Sat_Obs(2000, 0, 17))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    const EPO_DATA& e = r.epochs[0];
    EXPECT_EQ(e.ReadGPSTime().Week(), 1400);
    EXPECT_EQ(e.ReadGPSTime().Seconds(), 100.0);
    EXPECT_EQ(e.ReadUint8Epo(1), 3);
    EXPECT_EQ(e.ReadUint8Epo(6), 0);
    EXPECT_EQ(e.ReadUint8Epo(8), 0);
    EXPECT_EQ(Entry(e, 32), 1);  // svprn 0 is satellite 32
    EXPECT_EQ(Entry(e, 17), 2);

    const int i = Entry(e, 5);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(e.ReadUint8Obs(0, i), 7);
    EXPECT_EQ(e.ReadDoubleObs(1, i), 33.0);
    EXPECT_EQ(e.ReadDoubleObs(2, i), 154.0);
    EXPECT_EQ(e.ReadUint8Obs(3, i), 0);
    EXPECT_EQ(e.ReadDoubleObs(15, i), 0.07 * C);
    EXPECT_EQ(e.ReadDoubleObs(16, i), 0.0700001 * C);
    EXPECT_EQ(e.ReadDoubleObs(17, i), 0.0700002 * C);
    EXPECT_EQ(e.ReadDoubleObs(20, i), 1e7 + 0.5);
    EXPECT_EQ(e.ReadDoubleObs(21, i), 7.5e6 + 0.25);
    EXPECT_EQ(e.ReadDoubleObs(22, i), 5.5e6);
    EXPECT_EQ(e.ReadFloatObs(25, i), static_cast<float>(-12.3456));
    EXPECT_EQ(e.ReadFloatObs(26, i), static_cast<float>(-0.1));
    EXPECT_EQ(e.ReadFloatObs(27, i), 5.0f);
    EXPECT_EQ(e.ReadUint8Obs(5, i), 0);
    EXPECT_EQ(e.ReadUint8Obs(6, i), 1);       // warning bit 6
    EXPECT_EQ(e.ReadUint8Obs(7, i), 1);       // warning bit 7
    // The same received strength of 100 gives 49 for C/A but 40 for L1, because the two signals go
    // through different tables.
    EXPECT_EQ(e.ReadFloatObs(30, i), 49.0f);  // C/A table
    EXPECT_EQ(e.ReadFloatObs(31, i), 40.0f);  // P table
    EXPECT_EQ(e.ReadFloatObs(32, i), 20.0f);
    EXPECT_EQ(e.ReadUint8Obs(35, i), 0);
    EXPECT_EQ(e.ReadUint8Obs(36, i), 4);
    // The array is indexed by satellite number and holds absolute GPS seconds, here 846720100.
    EXPECT_EQ(d->last_obs_time[5], 1400 * 604800 + 100);
}

TEST_F(Observations, RawSignalStrengthGoesOutAsReceived) {
    // This switch bypasses both tables, so the epoch shows 100, 100 and 10 where the previous test
    // expects 49, 40 and 20.
    d->raw_signal_strength = 1;
    auto r = Feed(*d, Mpc(Rich_Satellite(2000, 0)));
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadFloatObs(30, 0), 100.0f);
    EXPECT_EQ(r.epochs[0].ReadFloatObs(31, 0), 100.0f);
    EXPECT_EQ(r.epochs[0].ReadFloatObs(32, 0), 10.0f);
}

TEST_F(Observations, McaEpochHasTheCaSignalOnly) {
    // All three signals are filled in, but an MCA message carries only the first. The L1 range,
    // phase and strength must therefore be marked as unavailable in the epoch.
    Observation o = Rich_Satellite(2000, 1);
    auto r = Feed(*d, Join({Mca(o), Mca(Sat_Obs(2000, 0, 9))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    const EPO_DATA& e = r.epochs[0];
    EXPECT_EQ(e.ReadUint8Epo(1), 2);
    EXPECT_EQ(e.ReadUint8Obs(4, 0), 5);
    EXPECT_EQ(e.ReadUint8Obs(0, 0), 1);
    EXPECT_EQ(e.ReadUint8Obs(35, 0), 3);
    EXPECT_EQ(e.ReadUint8Obs(36, 0), 4);
    EXPECT_EQ(e.ReadDoubleObs(15, 0), 0.07 * C);
    EXPECT_EQ(e.ReadFloatObs(25, 0), static_cast<float>(-12.3456));
    EXPECT_EQ(e.ReadFloatObs(30, 0), 49.0f);
    EXPECT_FALSE(e.is_ava_obs(16));
    EXPECT_FALSE(e.is_ava_obs(21));
    EXPECT_FALSE(e.is_ava_obs(31));
}

TEST(Signal_Strength_Tables, HoldTheirSampleEntries) {
    const unsigned char* ca = Ashtech::CA_table();
    const unsigned char* p = Ashtech::P_table();
    // A strength is a single byte, so the samples include both ends of its range, 0 and 255.
    const int at[] = {0, 1, 2, 10, 100, 255};
    const int ca_want[] = {0, 9, 15, 29, 49, 57};
    const int p_want[] = {0, 0, 6, 20, 40, 48};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ca[at[k]], ca_want[k]) << at[k];
        EXPECT_EQ(p[at[k]], p_want[k]) << at[k];
    }
    EXPECT_EQ(Ashtech::CA_table(), ca);  // built once
}

TEST_F(Observations, GlonassSlotsAreRenumberedAndTheirRangesShifted) {
    std::unique_ptr<Ashtech_Z18> z18(Ashtech_Z18::Construct(true));
    Set_Time(*z18, 1400, 100);
    z18->leap_seconds = 13;
    z18->leap_seconds_future = 13;
    // GLONASS tags count in UTC: 13 s (260 units) behind the GPS tag.
    // Their ranges hold the GPS-UTC offset.
    Observation glonass = Sat_Obs(2000 - 260, 0, 40);
    // The excess of 13 seconds equals the leap seconds set above. Once it is taken off, an
    // ordinary travel time of about 0.07 s remains.
    glonass.signals[0].range = 13.07;
    auto r = Feed(*z18, Join({Mpc(Sat_Obs(2000, 1, 3)), Mpc(glonass)}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    const EPO_DATA& e = r.epochs[0];
    // Slot 40 appears as satellite 45 in the epoch. Its tag 1740 is second 87 in UTC, and adding
    // 13 gives second 100, so it joins the GPS satellite's epoch.
    const int i = Entry(e, 45);
    ASSERT_EQ(i, 1);
    // The expected value repeats the subtraction because the comparison is exact, and 13.07 - 13
    // is not the same double as 0.07.
    EXPECT_EQ(e.ReadDoubleObs(15, i), (13.07 - 13) * C);
    EXPECT_EQ(e.ReadDoubleObs(15, 0), Sat_Obs(0, 0, 3).signals[0].range * C);
}

TEST_F(Observations, RejectedSatelliteNumbers) {
    // A GLONASS slot on a GPS-only receiver counts as one message less.
    auto r = Feed(
        *d, Join({Mpc(Sat_Obs(2000, 3, 3)), Mpc(Sat_Obs(2000, 2, 40)), Mpc(Sat_Obs(2000, 1, 58)),
                  Mpc(Sat_Obs(2000, 0, 5)), Mca(Sat_Obs(2020, 0, 0))}));
    ASSERT_EQ(r.Count(202), 2) << r.Report_List();
    EXPECT_EQ(r.With(202)[0].args, (std::vector<std::string>{"40", "MPC,"}));
    EXPECT_EQ(r.With(202)[1].args, (std::vector<std::string>{"58", "MPC,"}));
    // Number 0 is refused in an MCA message, although in an MPC message it stands for satellite
    // 32.
    ASSERT_EQ(r.Count(234), 1);
    EXPECT_EQ(r.With(234)[0].args, (std::vector<std::string>{"0", "MCA,"}));
    // Report 211 is the one for missing messages. Refused satellites still count as received, so
    // the step from 3 down to 0 leaves no gap.
    EXPECT_EQ(r.Count(211), 0);
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
}

TEST_F(Observations, MessageCountAndChannelOutOfRange) {
    Observation no_channel = Sat_Obs(2020, 0, 5);
    no_channel.channel = 0;
    // A count of 12 is already too high, while 11 is still accepted. Neither message may start an
    // epoch.
    auto r = Feed(*d, Join({Mpc(Sat_Obs(2000, 12, 3)), Mpc(no_channel)}));
    ASSERT_EQ(r.Count(207), 1) << r.Report_List();
    EXPECT_EQ(r.With(207)[0].args, (std::vector<std::string>{"12", "12", "MPC,"}));
    ASSERT_EQ(r.Count(208), 1);
    EXPECT_EQ(r.With(208)[0].args, (std::vector<std::string>{"0", "MPC,"}));
    ASSERT_EQ(r.Count(252), 1);
    EXPECT_EQ(r.With(252)[0].code, 39);
    EXPECT_TRUE(r.epochs.empty());
}

struct Rejection_Case {
    uint8_t warnings[3];
    // A zeroed L2 is refused even if its warning byte is 0, which is how the fourth case comes to
    // "CA,L2" with the warnings "24,0".
    bool zero_l2;  // L2 with range and phase 0
    int number;
    int code;
    const char* names;
    const char* warning_text;
};

class Rejected_Signals : public Observations,
                         public ::testing::WithParamInterface<Rejection_Case> {};

TEST_P(Rejected_Signals, DropTheSatelliteWithOneReport) {
    const Rejection_Case& c = GetParam();
    Observation bad = Sat_Obs(2000, 0, 6);
    for (int k = 0; k < 3; ++k) bad.signals[k].warning = c.warnings[k];
    if (c.zero_l2) bad.signals[2].range = bad.signals[2].phase = 0.0;
    auto r = Feed(*d, Join({Mpc(Sat_Obs(2000, 1, 3)), Mpc(bad)}));
    ASSERT_EQ(r.Count(c.number), 1) << r.Report_List();
    const Report rep = r.With(c.number)[0];
    EXPECT_EQ(rep.code, c.code);
    // The arguments are the refused signals, the satellite, the second of the week and the warning
    // bytes in decimal. Signals and warnings are listed in the same order, so 0x08, 0x10 and 0x44
    // read "8,16,68".
    EXPECT_EQ(rep.args, (std::vector<std::string>{c.names, "6", "100", c.warning_text}));
    // Closed by the rejected satellite's left 0, without it.
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 1);
    EXPECT_EQ(Entry(r.epochs[0], 6), -1);
}

// One refused signal gives report 212 with a code of its own (51, 52 or 53). Two give 244 and
// three give 245, both with the shared code 54.
INSTANTIATE_TEST_SUITE_P(
    Warnings, Rejected_Signals,
    ::testing::Values(Rejection_Case{{0x08, 0, 0}, false, 212, 51, "CA", "8"},
                      Rejection_Case{{0, 0x10, 0}, false, 212, 52, "L1", "16"},
                      Rejection_Case{{0, 0, 0x04}, true, 212, 53, "L2", "4"},
                      Rejection_Case{{0x18, 0, 0}, true, 244, 54, "CA,L2", "24,0"},
                      Rejection_Case{{0x08, 0x10, 0x44}, true, 245, 54, "CA,L1,L2", "8,16,68"}),
    [](const auto& info) { return test_support::Param_Name(info.param.names); });

TEST_F(Observations, McaRejectionNamesTheMappedNumber) {
    std::unique_ptr<Ashtech_GG24> gg(Ashtech_GG24::Construct(true));
    Set_Time(*gg, 1400, 100);
    gg->leap_seconds = 13;
    Observation o = Sat_Obs(2000 - 260, 0, 40);
    o.signals[0].warning = 0x08;
    auto r = Feed(*gg, Mca(o));
    ASSERT_EQ(r.Count(212), 1) << r.Report_List();
    // The report uses the converted values, satellite 45 and GPS second 100, not the slot 40 and
    // UTC second 87 that were sent.
    EXPECT_EQ(r.With(212)[0].args, (std::vector<std::string>{"CA", "45", "100", "8"}));
    EXPECT_TRUE(r.epochs.empty());  // nothing stored: freed, not passed on
}

TEST_F(Observations, PhaseWarningClearsThePhaseOfTheEpochOnly) {
    Observation o = Sat_Obs(2000, 0, 5);
    // 0x44 sets bits 0x40 and 0x04. Bit 0x04 costs the epoch its phase, but the satellite stays
    // because it still has a range.
    o.signals[0].warning = 0x44;
    const double received = o.signals[0].phase;
    auto r = Feed(*d, Mpc(o));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadDoubleObs(20, 0), 0.0);
    EXPECT_EQ(r.epochs[0].ReadUint8Obs(5, 0), 1);  // bit 6 overrides 255
    // The unary plus makes a temporary value, so the macro binds its reference to that and not to
    // the record's field. It also turns small integers into int, which print as numbers.
    ASSERT_EQ(+d->pbn_record.raw_count, 1);
    EXPECT_EQ(+d->raw_records[0].obs[0].phase, received);
}

TEST_F(Observations, PhaseWarningWithoutRangeRejectsTheSignal) {
    Observation o = Sat_Obs(2000, 0, 5);
    // The same bit 0x04 as in the test before, but with no range to fall back on, so the satellite
    // is refused and the epoch stays empty.
    o.signals[0].warning = 0x04;
    o.signals[0].range = 0.0;
    auto r = Feed(*d, Mpc(o));
    EXPECT_EQ(r.Count(212), 1) << r.Report_List();
    EXPECT_TRUE(r.epochs.empty());
}

TEST_F(Observations, RawRecordsKeepTheMessagesAsSent) {
    Observation o = Sat_Obs(2000, 1, 7);
    // Smoothing is sent in centimetres and kept in metres: -250 becomes -2.5 and 125 becomes 1.25.
    o.signals[1].smoothing_cm = -250;
    o.signals[1].smooth_count = 9;
    o.signals[2].smoothing_cm = 125;
    // MPC and MCA messages with the same tag share one raw list, in the order of arrival.
    auto r = Feed(*d, Join({Mpc(Sat_Obs(2000, 2, 0)), Mpc(o), Mca(Sat_Obs(2000, 0, 3))}));
    ASSERT_EQ(+d->pbn_record.raw_count, 3);
    const RAWDATA& raw = d->raw_records[1];
    EXPECT_EQ(+d->raw_records[0].svprn, 0);  // as sent, not 32
    EXPECT_EQ(+raw.svprn, 7);
    EXPECT_EQ(+raw.elevation, o.elevation);
    EXPECT_EQ(+raw.azimuth, o.azimuth);
    EXPECT_EQ(+raw.channel, o.channel);
    EXPECT_EQ(+raw.obs[1].smoothing, -2.5f);
    EXPECT_EQ(+raw.obs[1].smooth_count, 9);
    EXPECT_EQ(+raw.obs[2].smoothing, 1.25f);
    EXPECT_EQ(+raw.obs[2].doppler, o.signals[2].doppler);
    EXPECT_EQ(+raw.obs[2].raw_range, o.signals[2].range);
    EXPECT_EQ(+raw.obs[0].polarity_known, 5);
    EXPECT_EQ(+raw.obs[0].good_bad, 22);
    EXPECT_EQ(+raw.obs[0].ireg, o.signals[0].ireg);
    EXPECT_EQ(+d->raw_records[2].obs[1].raw_range, 0.0);  // MCA: C/A block only
    // A new tag starts a new raw list.
    Feed(*d, Mpc(Sat_Obs(2020, 0, 4)));
    EXPECT_EQ(+d->pbn_record.raw_count, 1);
    EXPECT_EQ(+d->raw_records[0].svprn, 4);
}

TEST_F(Observations, EpochClosedByANewTagOrWithMessagesMissing) {
    // Tag 2020 arrives while one message of tag 2000 is still due, so the first epoch closes with
    // two satellites and report 210 names both seconds. In the second epoch the count drops from 2
    // to 0, which means one message was lost, and that gives report 211.
    auto r =
        Feed(*d, Join({Mpc(Sat_Obs(2000, 2, 3)), Mpc(Sat_Obs(2000, 1, 5)), Mpc(Sat_Obs(2020, 3, 3)),
                       Mpc(Sat_Obs(2020, 2, 5)), Mpc(Sat_Obs(2020, 0, 7))}));
    ASSERT_EQ(r.epochs.size(), 2u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
    EXPECT_EQ(r.epochs[1].ReadUint8Epo(1), 3);
    ASSERT_EQ(r.Count(210), 1);
    EXPECT_EQ(r.With(210)[0].args, (std::vector<std::string>{"101", "100"}));
    ASSERT_EQ(r.Count(211), 1);
    EXPECT_EQ(r.With(211)[0].args, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(d->msgs_expected, 0);
}

TEST_F(Observations, SecondMessageOfASatelliteOverwritesItsMpcEntry) {
    // The same satellite under the same tag reuses its entry: the epoch holds one satellite, with
    // the later range of 0.08.
    Observation again = Sat_Obs(2000, 0, 3);
    again.signals[0].range = 0.08;
    auto r = Feed(*d, Join({Mpc(Sat_Obs(2000, 1, 3)), Mpc(again)}));
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 1);
    EXPECT_EQ(r.epochs[0].ReadDoubleObs(15, 0), 0.08 * C);
}

TEST_F(Observations, EpochFullerThanAnnouncedDropsTheExtraSatellite) {
    // The first message announces one more, which fixes the capacity at two. The second repeats
    // the count of 1, so satellite 7 arrives as a third and finds no room.
    auto r = Feed(
        *d, Join({Mpc(Sat_Obs(2000, 1, 3)), Mpc(Sat_Obs(2000, 1, 5)), Mpc(Sat_Obs(2000, 0, 7))}));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(r.epochs[0].Capacity(), 2);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
    ASSERT_EQ(r.Count(5200), 1);
    EXPECT_EQ(r.With(5200)[0].args, (std::vector<std::string>{"7", "2", "MPC,"}));
}

TEST_F(Observations, TooManyMessagesForOneTagEmptyTheRawList) {
    wire::Bytes stream;
    // A count of 11 in every message keeps the epoch open, so all of them fall under one tag. The
    // raw list takes 24, and the 25th message empties it.
    for (int n = 0; n < 25; ++n) wire::Append(stream, Mpc(Sat_Obs(2000, 11, 3)));
    auto r = Feed(*d, stream);
    ASSERT_EQ(r.Count(235), 1);
    EXPECT_EQ(r.With(235)[0].args, (std::vector<std::string>{"24", "3", "MPC,"}));
    EXPECT_EQ(r.With(235)[0].status, 4);
    EXPECT_EQ(+d->pbn_record.raw_count, 0);
}

TEST_F(Observations, OneEphemerisRequestPerEpoch) {
    Counting_Decoder<Ashtech_CA12> ca(true);  // SCA-12: no single-satellite query
    Set_Time(ca, 1400, 100);
    auto r =
        Feed(ca, Join({Epoch_Mca(2000, {5, 7}), Epoch_Mca(2020, {5, 7}), Epoch_Mca(2040, {5, 7})}));
    ASSERT_EQ(r.epochs.size(), 3u);
    EXPECT_EQ(ca.ephemeris_requests, 2);  // 5 in the first epoch, 7 in the second
    const unsigned t = 1400u * 604800u + 100u;
    // A request makes its satellite due again 15 seconds later. Satellite 5 is asked for at t, so
    // satellite 7 gets its turn at t + 1, and at t + 2 neither is due.
    EXPECT_EQ(ca.eph_due[5], t + 15);
    EXPECT_EQ(ca.eph_due[7], t + 1 + 15);

    // The Z-12 asks for the one satellite; decoding a file nothing is asked
    // for and nothing is said to be.
    auto file = Feed(*d, Epoch_Mpc(1980, {9}));
    EXPECT_EQ(file.Count(299), 0) << file.Report_List();
    EXPECT_GT(d->eph_due[9], 0u) << "the request was due";
    // The epoch at second 99 has already moved this due time ahead. Setting it back to 0 makes
    // satellite 9 due again in the epoch at second 100.
    d->eph_due[9] = 0;
    test_support::Recording_Port port;
    d->Connect(&port);
    // With letter and speed known, the request can go out to the port; only then is it sent and
    // reported with 299.
    d->port_letter = 'A';
    d->port_speed_code = '9';
    auto r12 = Feed(*d, Epoch_Mpc(2000, {9}));
    // The decoder belongs to the fixture and outlives the local port, so it must be disconnected
    // before the test returns.
    d->Disconnect();
    ASSERT_EQ(r12.Count(299), 1);
    EXPECT_EQ(r12.With(299)[0].args, std::vector<std::string>{"9"});
    EXPECT_EQ(r12.With(299)[0].code, 66);
    EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n$PASHQ,SNV,9\r\n");  // the port query at the start
}

TEST_F(Observations, GlonassSatellitesNeverTriggerAnEphemerisRequest) {
    Counting_Decoder<Ashtech_Z18> z18(true, true);
    Set_Time(z18, 1400, 100);
    z18.leap_seconds = 13;
    // The only satellite of this epoch is a GLONASS one, so any request counted here could come
    // from nothing else.
    auto r = Feed(z18, Mpc(Sat_Obs(2000 - 260, 0, 40)));
    ASSERT_EQ(r.epochs.size(), 1u) << r.Report_List();
    EXPECT_EQ(z18.ephemeris_requests, 0);
}

}  // namespace
