// SNG and SAG readers, and the GLONASS almanac conversion.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "navigation/nav_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace nav_messages;
using nav_test::TOW;
using nav_test::WEEK;

// Sixty-four bits, so that products of weeks and seconds do not overflow.
constexpr int64_t W = 604800;
constexpr int LEAP = 14;

// The UTC queries that went out to the receiver.
int Utc_Queries(const test_support::Recording_Port& port) {
    // The port text accumulates over a test, so callers compare running totals, not the queries
    // since the last call.
    const std::string text = port.Text();
    int n = 0;
    for (size_t at = text.find("$PASHQ,ION"); at != std::string::npos;
         at = text.find("$PASHQ,ION", at + 1))
        ++n;
    return n;
}

class Sng_Test : public nav_test::Nav_Fixture<Ashtech_Z12> {
  protected:
    // The leap seconds are set beforehand, so SNG messages are converted without a UTC reply
    // first. Tests of the unknown state set them back to 0.
    Sng_Test() : Nav_Fixture(false) { decoder.leap_seconds = LEAP; }
};

TEST_F(Sng_Test, ChannelMinus5SignExtendsTheChecksumAndGivesItsCarrierInTheERecord) {
    Sng m;  // k -5, byte 2 -2: both enter the sum sign-extended
    const wire::Bytes body = Sng_Body(m);
    // The last two bytes hold the checksum itself and stay out of the sum. As a plain byte -5
    // counts as 251; sign-extended it counts as -5, which is 256 less. The cast keeps the result
    // modulo 65536.
    EXPECT_EQ(Sng_Sum(body),
              static_cast<uint16_t>(wire::Word_Sum({body.begin(), body.end() - 2}) - 2 * 256))
        << "two negative low bytes take 256 each off the plain word sum";

    // A message with a bad checksum still returns true: it was read in full and rejected with a
    // report, so the stream is in step.
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(m, Sum::Plain_Words)));
    EXPECT_EQ(reports.Count(203), 1);
    EXPECT_EQ(reports.With_Number(203)[0].status, 2);
    EXPECT_EQ(glo_ephs.Count(), 0u);

    test_support::Temp_Dir dir;
    const std::string path = dir.File("e.bin");
    decoder.e_file = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(decoder.e_file, nullptr);
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    ASSERT_EQ(glo_ephs.Count(), 1u) << reports.Dump();
    // Detaching the file closes it, so the buffered record is on disk before it is read back.
    decoder.Set_E_B_File(nullptr, 3600, nullptr);

    const auto e = test_support::Temp_Dir::Read(path);
    // One byte for the satellite, then 128 bytes of data.
    ASSERT_EQ(e.size(), 129u);
    auto f64 = [&](size_t at) {
        double v;
        // The doubles lie at odd offsets, so they are copied out instead of being read through a
        // cast pointer.
        std::memcpy(&v, &e[at], 8);
        return v;
    };
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &e[at], 4);
        return v;
    };
    // The record numbers slot 9 as 41, with an offset of 32, whereas the almanac adds 37.
    EXPECT_EQ(e[0], 9 + 32);
    // GLONASS time is UTC plus three hours: 14 s off and 10800 s on, so 10786 s ahead of GPS time.
    const int64_t glonass_time = WEEK * W + TOW - LEAP + 10800;
    // Week and second are both taken after the shift. In the last 10786 s of a GPS week the record
    // would therefore already carry the next week.
    EXPECT_EQ(e[1] | e[2] << 8, glonass_time / W);
    EXPECT_EQ(i32(3), glonass_time % W);
    EXPECT_EQ(i32(7), -3) << "word 2 sign-extended";
    EXPECT_EQ(i32(11), 0x01020304);
    // The reference time is stored as sent, in GLONASS time; only the ephemeris given to clients
    // has it converted.
    EXPECT_EQ(f64(15), 72900.0);
    EXPECT_EQ(f64(31), m.term3);
    EXPECT_EQ(f64(39), m.x * 1000.0);
    EXPECT_EQ(f64(63), 1250.0);
    // The acceleration is widened first, so the product is formed in double precision, unlike the
    // float in the ephemeris.
    EXPECT_EQ(f64(87), static_cast<double>(m.ax) * 1000.0);
    // The L1 carrier of the channel: 1602 MHz less 5 steps of 562.5 kHz is 1599.1875 MHz. A
    // channel taken as unsigned 251 would land far away.
    EXPECT_EQ(f64(111), 1602e6 - 5 * 562500.0);
    EXPECT_EQ(static_cast<int8_t>(e[119]), -5);
    EXPECT_EQ(e[120], 200);
    // Sixteen bits sign-extended here, while the ephemeris test sees the same message field as the
    // byte 0xFC.
    EXPECT_EQ(static_cast<int16_t>(e[121] | e[122] << 8), -4);
    EXPECT_EQ(static_cast<int16_t>(e[123] | e[124] << 8), -2);
    EXPECT_EQ(e[125], 1);
    EXPECT_EQ(e[126] | e[127] | e[128], 0);
}

TEST_F(Sng_Test, FillsTheEphemerisInMetresWithGpsTimes) {
    Sng m;
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(m)));
    ASSERT_EQ(glo_ephs.Count(), 1u) << reports.Dump();
    const GlonassEph g = glo_ephs.Records()[0];
    EXPECT_DOUBLE_EQ(g.x, m.x * 1000.0);
    EXPECT_DOUBLE_EQ(g.y, m.y * 1000.0);
    EXPECT_DOUBLE_EQ(g.z, m.z * 1000.0);
    EXPECT_DOUBLE_EQ(g.vx, 1250.0);
    EXPECT_DOUBLE_EQ(g.vy, -2500.0);
    EXPECT_DOUBLE_EQ(g.vz, 750.0);
    EXPECT_FLOAT_EQ(g.ax, m.ax * 1000.0f);
    EXPECT_FLOAT_EQ(g.az, m.az * 1000.0f);
    EXPECT_EQ(g.term3, m.term3);
    EXPECT_EQ(g.clock1, m.clock1);
    EXPECT_EQ(g.clock2, m.clock2);
    // From GLONASS to GPS time of day: 72900 + 14 - 10800 = 62114.
    EXPECT_EQ(g.tod, 72900 + LEAP - 10800);
    EXPECT_EQ(g.slot, 9);
    EXPECT_EQ(g.k, -5);
    EXPECT_EQ(g.byte3, 0xFC);
    EXPECT_EQ(g.byte1, 200);
    const int64_t r = WEEK * W + TOW;
    EXPECT_EQ(g.trecv, r);
    // The remainder by 86400 removes the time within the day, which leaves midnight of the
    // reception day to add 62114 to.
    EXPECT_EQ(g.tref, r - r % 86400 + 72900 + LEAP - 10800);
    EXPECT_EQ(g.leap, LEAP);
    // The reference time lies within half a day of the reception, so neither day shift is
    // reported.
    EXPECT_EQ(reports.Count(267) + reports.Count(268), 0);
}

TEST_F(Sng_Test, ReferenceTimeMovesToTheDayNearestTheReception) {
    struct Case {
        const char* what;
        int receiver_tow;
        int day_time;  // tb + leap - 10800
        int64_t expected;
        int report;
    };
    // In the first case the same day would put 200 about 85800 s in the past; a day later it is
    // only 600 s ahead. In the second, 86000 on the reception day would be 85600 s ahead; a day
    // earlier it is 800 s back.
    const Case cases[] = {
        {"400 s before midnight, 200 s of the day", 86000, 200, 86400 + 200, 267},
        {"400 s after midnight, 86000 s of the day", 86800, 86000, 86000, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Collectors and reports accumulate, so each case starts by emptying them.
        glo_ephs.Clear();
        reports.Clear();
        decoder.tow = c.receiver_tow;
        Sng m;
        // This inverts the conversion under test, so that the reader arrives at the wanted time of
        // day. For 200 it gives 200 - 14 + 10800 = 10986.
        m.tb = c.day_time - LEAP + 10800;
        ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(m)));
        ASSERT_EQ(glo_ephs.Count(), 1u);
        EXPECT_EQ(glo_ephs.Records()[0].tref, WEEK * W + c.expected);
        ASSERT_EQ(reports.Count(c.report), 1);
        EXPECT_EQ(reports.With_Number(c.report)[0].status, 0);
    }
}

TEST_F(Sng_Test, BeforeAnyUtcReplyNothingIsSentAndUtcIsAskedForAtMostEvery40s) {
    // Zero stands for leap seconds not known yet and overrides the fixture's value.
    decoder.leap_seconds = 0;
    const wire::Bytes body = Sng_Body(Sng{});
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    EXPECT_EQ(Utc_Queries(port), 1);
    clock.Advance(40);
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    EXPECT_EQ(Utc_Queries(port), 1) << "40 s are not more than 40 s";
    // Now 41 s have passed since the first query, which is more than the limit.
    clock.Advance(1);
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    EXPECT_EQ(Utc_Queries(port), 2);
    EXPECT_EQ(glo_ephs.Count(), 0u);
    // Each of the three messages is reported, including the one that sent no query.
    ASSERT_EQ(reports.Count(264), 3);
    EXPECT_EQ(reports.With_Number(264)[0].code, 57);

    // A UTC reply that carried no leap seconds: no more queries, still nothing sent.
    Ion no_leap;
    no_leap.dtls = no_leap.dtlsf = 0;
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(no_leap)));
    // The wait is well past 40 s, so the missing query is due to the reply and not to the time
    // limit.
    clock.Advance(100);
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    EXPECT_EQ(Utc_Queries(port), 2);
    EXPECT_EQ(glo_ephs.Count(), 0u);

    // Once a reply brings real leap seconds, the same SNG body that was held back is sent.
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(Ion{})));
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Eph, body));
    EXPECT_EQ(glo_ephs.Count(), 1u);
}

TEST_F(Sng_Test, RejectedEphemerides) {
    Sng nowhere;
    // A position of exactly zero on all three axes marks an ephemeris without content.
    nowhere.x = nowhere.y = nowhere.z = 0.0;
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(nowhere)));
    EXPECT_EQ(reports.Count(272), 1);
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(Sng{}, Sum::Wrong)));
    EXPECT_EQ(reports.Count(203), 1);
    // A negative second means that the receiver time is unknown, so the message cannot be dated.
    decoder.tow = -1;
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Eph, Sng_Body(Sng{})));
    ASSERT_EQ(reports.Count(239), 1);
    EXPECT_EQ(reports.With_Number(239)[0].args[0], "SNG,");
    EXPECT_EQ(glo_ephs.Count(), 0u);
    EXPECT_EQ(Utc_Queries(port), 0);

    wire::Bytes body = Sng_Body(Sng{});
    // A body that ends too soon is the one case here that returns false, as opposed to a message
    // read in full and rejected.
    body.resize(81);
    EXPECT_FALSE(Feed(&Ashtech::read_GLO_Eph, body));
}

using Sag_Test = nav_test::Nav_Fixture<Ashtech_GG24>;

TEST_F(Sag_Test, SlotAndChannelOutsideTheirRangesAreReportedAfterFourBytes) {
    struct Case {
        int slot, channel, number;
    };
    // Each row is one step outside a limit: slots run from 1 to 24 and channels from -7 to 24.
    const Case cases[] = {{0, 5, 164}, {25, 5, 164}, {3, -8, 166}, {3, 25, 166}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " channel " << c.channel);
        reports.Clear();
        Sag m;
        m.slot = c.slot;
        m.channel = c.channel;
        EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(m)));
        // Slot and channel take the first 4 of 44 bytes. The reader stops there, and skipping the
        // other 40 is left to its caller.
        EXPECT_EQ(Unread(), 40);
        ASSERT_EQ(reports.Count(c.number), 1) << reports.Dump();
        const Report r = reports.With_Number(c.number)[0];
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.code, 65);
        EXPECT_EQ(r.args.back(), Catalogue_Text(161));
    }
    // These use both ends of each range. The number 0 is a filler, as no report is looked up.
    for (const Case& c : {Case{1, -7, 0}, Case{24, 24, 0}}) {
        Sag m;
        m.slot = c.slot;
        m.channel = c.channel;
        EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(m)));
    }
    EXPECT_EQ(alms.Count(), 2u) << "the limits themselves are valid";
}

TEST_F(Sag_Test, EmptyAlmanacIsSkippedSilently) {
    decoder.tow = -1;  // even without receiver time
    // The test for an empty body has to come before the one for receiver time, otherwise this
    // would give report 239.
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Empty_Sag_Body(4, 1)));
    EXPECT_EQ(Unread(), 0);
    EXPECT_EQ(alms.Count(), 0u);
    EXPECT_TRUE(reports.All().empty()) << reports.Dump();
}

TEST_F(Sag_Test, RejectedAlmanacs) {
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(Sag{}, Sum::Wrong)));
    EXPECT_EQ(reports.Count(203), 1);
    Sag no_orbit;
    // The field is a correction to 43200 s, so this makes the period exactly zero.
    no_orbit.delta_t = -43200.0f;
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(no_orbit)));
    EXPECT_EQ(reports.Count(5400), 1) << "a period of zero is not divided by";
    // Week 0 means unknown; the flag is cleared with it so that the state is consistent.
    decoder.gps_week = 0;
    decoder.week_from_reference = false;
    EXPECT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(Sag{})));
    EXPECT_EQ(reports.Count(239), 1);
    EXPECT_EQ(alms.Count(), 0u);
    wire::Bytes body = Sag_Body(Sag{});
    // One byte short of the full 44.
    body.resize(43);
    EXPECT_FALSE(Feed(&Ashtech::read_GLO_Alm, body));
}

// The conversion, computed here in long double with the calendar of the
// standard library.
struct Expected_Kepler {
    long double week, roota, omegadot, omega0, omega, m0, i0;
};

// Repeats the conversion by a separate route, with calendar types for the date. It moves the
// almanac from the node passage on the given day to the start of that day's GPS week, because the
// reader always sends a toa of 0.
Expected_Kepler Convert_Independently(const Sag& m, int year) {
    using namespace std::chrono;
    // Day 1 is 1 January, hence the subtraction. Day 357 of 2007 is 23 December.
    const sys_days day = sys_days{std::chrono::year{year} / January / 1} + days{m.day - 1};
    const long double since_epoch =
        (day - sys_days{std::chrono::year{1980} / January / 6}).count() * 86400.0L;
    // 23 December 2007 is 10213 days after the GPS epoch, exactly 1459 weeks, so s is 0. For day
    // 360 the week is the same and s is 259200.
    const long double week = std::floor(since_epoch / 604800.0L);
    const long double s = since_epoch - week * 604800.0L;

    // These rounded constants belong to the expected result. A full-precision pi differs by about
    // 1e-11, which would move the inclination by some 3.6e-12, more than the 1e-12 the test
    // allows.
    const long double pi = 3.1415926536L, two_pi = 6.2831853072L;
    const long double i = m.delta_i * pi + 63.0L * pi / 180.0L;  // 63 degrees, the same pi
    const long double period = 43200.0L + m.delta_t;
    const long double n = two_pi / period;
    const long double a = std::cbrt(3.9860044e14L / (n * n));  // semi-major axis
    // The factor common to the drift of the node and of the perigee, both caused by the flattening
    // of the Earth.
    const long double k = std::pow(6378136.0L / a, 3.5L);
    const long double node_rate = -2.02005700462963e-6L * std::cos(i) * k;
    const long double perigee_rate =
        (5.0L * std::cos(i) * std::cos(i) - 1.0L) * k * 1.010028502314815e-6L;
    // Time from the node passage to the start of the GPS week, where the GLONASS clock reads 10800
    // s. It is mostly negative: on day 360 it is -248400 s less t_lambda.
    const long double dt = 10800.0L - (m.t_lambda + s);
    const long double w = m.omega * pi + perigee_rate * dt;
    const long double e = m.e;
    // The eccentric anomaly for the angle between node and perigee. Kepler's equation then turns
    // it into the time x from one to the other.
    const long double E = 2.0L * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(w / 2));
    long double x = (E - e * std::sin(E)) / n;
    // Beyond pi the half-angle tangent turns negative and so does x; one period brings it back.
    // With omega 1.4 the half angle is near 0.7 pi, so that case takes this branch and 0.6 does
    // not.
    if (w > pi) x += period;
    return {week,
            std::sqrt(a),
            node_rate,
            std::fmod((node_rate - 7.292115e-5L) * dt + m.lambda * pi, two_pi),
            m.omega * pi,
            std::fmod((dt - x) * n, two_pi),
            i};
}

TEST_F(Sag_Test, ConversionToKeplerAgreesWithAnIndependentComputation) {
    struct Case {
        const char* what;
        int32_t day;
        float omega;
    };
    // The rows differ in the week offset and in the branch for a perigee above pi. The last falls
    // in week 1408, so the year is taken from the reception and not the nearest one chosen.
    const Case cases[] = {
        {"the day of reception, perigee below pi", 357, 0.6f},
        {"three days later, perigee above pi", 360, 1.4f},
        {"a day early in the year of reception", 2, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alms.Clear();
        Sag m;
        m.day = c.day;
        m.omega = c.omega;
        // Only the low byte survives, so 0x102 must arrive as 2.
        m.health = 0x102;
        ASSERT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(m)));
        ASSERT_EQ(alms.Count(), 1u) << reports.Dump();
        const almanac a = alms.Records()[0];
        const Expected_Kepler x = Convert_Independently(m, 2007);  // week 1459 is in 2007

        EXPECT_EQ(a.prn, 3 + 37);
        EXPECT_EQ(a.health, 2);
        // Both weeks are whole numbers, so an exact comparison is right despite the floating type.
        EXPECT_EQ(a.week, x.week);
        EXPECT_EQ(a.toa, 0);
        EXPECT_DOUBLE_EQ(a.e, m.e);
        EXPECT_FLOAT_EQ(a.af0, m.clock);
        EXPECT_EQ(a.af1, 0.0);
        EXPECT_EQ(a.trecv, WEEK * W + TOW);
        EXPECT_NEAR(a.i0, x.i0, 1e-12);
        EXPECT_NEAR(a.roota, x.roota, 1e-9);
        // The rate itself is only some 1e-9, so the tolerance must be far smaller than for the
        // angles.
        EXPECT_NEAR(a.omegadot, x.omegadot, 1e-20);
        EXPECT_NEAR(a.omega0, x.omega0, 1e-9);
        EXPECT_NEAR(a.omega, x.omega, 1e-12);
        EXPECT_NEAR(a.m0, x.m0, 1e-9);
    }
    // A GLONASS orbit: some 25,500 km, its node regressing by a few 1e-9 rad/s.
    const almanac a = alms.Records()[0];
    EXPECT_NEAR(a.roota * a.roota, 25.5e6, 0.1e6);
    EXPECT_LT(a.omegadot, -4e-9);
    EXPECT_GT(a.omegadot, -8e-9);
    // The next full hour plus one second. At 1000 s into an hour, (1000 + 3600) / 3600 * 3600 + 1
    // gives 3601.
    EXPECT_EQ(decoder.alm_due, (WEEK * 604800u + TOW + 3600) / 3600 * 3600 + 1);
}

}  // namespace
