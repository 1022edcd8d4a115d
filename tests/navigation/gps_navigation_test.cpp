// SNV, SAL/ALM and ION readers.
#include <cmath>
#include <cstdio>

#include "navigation/nav_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace nav_messages;
using nav_test::TOW;
using nav_test::WEEK;

// The receiver sends GPS angles in semicircles. This is the value of pi that GPS prescribes for
// turning them into radians.
constexpr double SC = 3.1415926535898;

using Eph_Test = nav_test::Nav_Fixture<>;

TEST_F(Eph_Test, FillsTheRecordInRadiansWithTheSquaredRoot) {
    Snv m;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    ASSERT_EQ(ephs.Count(), 1u) << reports.Dump();
    const KeplerData k = ephs.Records()[0];
    EXPECT_EQ(k.prn, 5);
    EXPECT_EQ(k.week, 1459);
    EXPECT_EQ(k.toe, 72000);
    EXPECT_DOUBLE_EQ(k.omega0, -0.4 * SC);
    EXPECT_DOUBLE_EQ(k.i0, 0.3 * SC);
    EXPECT_DOUBLE_EQ(k.omega, 0.3 * SC);
    // The message carries the square root, and the record the axis itself: 5153.6 squared is
    // 26559592.96 m. The almanac, by contrast, keeps the root.
    EXPECT_DOUBLE_EQ(k.a, 5153.6 * 5153.6);
    EXPECT_DOUBLE_EQ(k.e, 0.0123);
    EXPECT_DOUBLE_EQ(k.m0, 0.25 * SC);
    // Rates are in semicircles per second and need the same factor as the angles.
    EXPECT_DOUBLE_EQ(k.omegadot, m.omegadot * SC);
    EXPECT_DOUBLE_EQ(k.idot, m.idot * SC);
    EXPECT_DOUBLE_EQ(k.deltan, m.deltan * SC);
    EXPECT_FLOAT_EQ(k.crs, 17.25f);
    EXPECT_FLOAT_EQ(k.crc, 230.5f);
    EXPECT_FLOAT_EQ(k.cis, m.cis);
    EXPECT_FLOAT_EQ(k.cic, m.cic);
    EXPECT_FLOAT_EQ(k.cus, m.cus);
    EXPECT_FLOAT_EQ(k.cuc, m.cuc);
    EXPECT_EQ(k.toc, 72000);
    EXPECT_FLOAT_EQ(k.af0, m.af0);
    EXPECT_FLOAT_EQ(k.af1, m.af1);
    EXPECT_FLOAT_EQ(k.af2, m.af2);
    EXPECT_FLOAT_EQ(k.tgd, m.tgd);
    EXPECT_EQ(k.accuracy, 2);
    EXPECT_EQ(k.health, 0);
    EXPECT_EQ(k.iodc, 77);
    EXPECT_EQ(k.iode, 77);
    EXPECT_EQ(k.tow, TOW);
    EXPECT_EQ(Unread(), 0);

    // The satellite's ephemeris is due again 30 s after its reference time.
    const unsigned key = 1459u * 604800u + 72000u;
    EXPECT_EQ(decoder.eph_time[5], key);
    EXPECT_EQ(decoder.eph_due[5], key + 30);
    // A value the reader would never compute, so that any rewriting of the due time shows.
    decoder.eph_due[5] = 0;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    EXPECT_EQ(decoder.eph_due[5], 0u) << "same reference time: the due time stays";
}

TEST_F(Eph_Test, Week200BecomesWeek1224WhileTheERecordKeeps200) {
    test_support::Temp_Dir dir;
    const std::string path = dir.File("e.bin");
    decoder.e_file = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(decoder.e_file, nullptr);
    // The receiver's week is already known here, so the test is about resolving 200 + 1024 and not
    // about learning a week.
    decoder.gps_week = 1224;
    Snv m;
    m.week = 200;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    ASSERT_EQ(ephs.Count(), 1u) << reports.Dump();
    EXPECT_EQ(ephs.Records()[0].week, 1224);
    decoder.Set_E_B_File(nullptr, 3600, nullptr);  // closes the file

    const auto bytes = test_support::Temp_Dir::Read(path);
    ASSERT_EQ(bytes.size(), 129u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1] | bytes[2] << 8, 200) << "week as sent, little-endian";
    EXPECT_EQ(bytes[3] | bytes[4] << 8 | bytes[5] << 16 | bytes[6] << 24, TOW);
    double e;
    // The leading byte for the satellite shifts the data by one, so the double is not aligned and
    // has to be copied.
    std::memcpy(&e, &bytes[1 + 46], 8);
    EXPECT_EQ(e, 0.0123) << "doubles reversed to little-endian";
    EXPECT_EQ(bytes[1 + 124] | bytes[1 + 125] << 8, 0) << "health";
}

TEST_F(Eph_Test, ToeEarlyInTheWeekSentLateInTheWeekIsForTheNextWeek) {
    Snv m;
    // Reference time and sending time are 582800 s apart within one week. That is over half a
    // week, so the reference time must belong to the week after.
    m.toe = 7200;
    m.tow = 590000;
    decoder.tow = 590000;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    ASSERT_EQ(ephs.Count(), 1u);
    EXPECT_EQ(ephs.Records()[0].week, WEEK + 1);
    // The sending time is counted from the start of the new week: 590000 - 604800 = -14800.
    EXPECT_EQ(ephs.Records()[0].tow, -14800);
    // The stored time uses the corrected week too; with the week as sent it would lie almost a
    // week in the past.
    EXPECT_EQ(decoder.eph_time[5], (WEEK + 1u) * 604800u + 7200u);
}

// Health is left for the clients to judge: the record goes out with the flag, and the report only
// warns.
TEST_F(Eph_Test, UnhealthySatelliteIsStillSentWithAReport) {
    Snv m;
    m.health = 0x3F;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    ASSERT_EQ(ephs.Count(), 1u);
    EXPECT_EQ(ephs.Records()[0].health, 0x3F);
    ASSERT_EQ(reports.Count(291), 1);
    const Report r = reports.With_Number(291)[0];
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.code, 66);
    // The last two values are the health 0x3F in decimal.
    EXPECT_EQ(r.args, (std::vector<std::string>{"5", "1459", "66944", "63", "63"}));
}

TEST_F(Eph_Test, RejectedMessagesAreReportedAndNothingIsSent) {
    struct Case {
        const char* what;
        Snv m;
        Sum sum;
        int number, status, code;
    };
    Snv prn38, bad_tow, bad_tow_week0, eccentric, hyperbolic;
    prn38.prn = 38;
    // Eight days are 691200 s, so this is the first second past the limit.
    bad_tow.tow = 691201;
    bad_tow_week0.tow = -1;
    // With week 0 the same kind of bad time gets another number and a higher status, 279 instead
    // of 293.
    bad_tow_week0.week = 0;
    // Exactly 1 is no longer an ellipse, so the limit itself must be rejected and not just the
    // values above it.
    eccentric.e = 1.0;
    hyperbolic.e = 1.5;
    const Case cases[] = {
        {"prn above 37", prn38, Sum::Correct, 202, 3, 48},
        {"checksum", Snv{}, Sum::Wrong, 203, 3, 43},
        {"tow beyond eight days", bad_tow, Sum::Correct, 293, 3, 48},
        {"bad tow in week 0", bad_tow_week0, Sum::Correct, 279, 4, 48},
        {"e = 1", eccentric, Sum::Correct, 206, 3, 66},
        {"e > 1", hyperbolic, Sum::Correct, 206, 3, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.Clear();
        EXPECT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(c.m, c.sum)));
        // The body is read to its end even for a bad satellite number, unlike the almanac reader,
        // which stops after the number.
        EXPECT_EQ(Unread(), 0);
        ASSERT_EQ(reports.Count(c.number), 1) << reports.Dump();
        EXPECT_EQ(reports.With_Number(c.number)[0].status, c.status);
        EXPECT_EQ(reports.With_Number(c.number)[0].code, c.code);
        if (c.number == 202) {
            EXPECT_EQ(reports.With_Number(202)[0].args[0], "38");
        }
    }
    EXPECT_EQ(ephs.Count(), 0u);
    // The stored reference time must stay untouched, or a good ephemeris that follows could be
    // taken for one already seen.
    EXPECT_EQ(decoder.eph_time[5], 0u);
}

TEST_F(Eph_Test, ShortBodyGivesFalse) {
    wire::Bytes body = Snv_Body(Snv{});
    // A truncated body gives false, whereas the rejected messages above give true.
    body.resize(131);
    EXPECT_FALSE(Feed(&Ashtech::read_Eph, body));
    EXPECT_EQ(ephs.Count(), 0u);
}

TEST_F(Eph_Test, FirstHealthyEphemerisTeachesTheReceiverWeek) {
    struct Case {
        const char* what;
        int receiver_tow;
        int eph_week, eph_tow;
        int expected_week;
    };
    // The learnt week is the one that puts the receiver second closest to the ephemeris. Second
    // 100 against 604000 is 603900 s apart in the same week but 900 s across the boundary, so the
    // receiver is in week 1460. The third row is the mirror image, and the fourth adds 1024 to
    // 435.
    const Case cases[] = {
        {"no receiver second yet: the ephemeris week", -1, 1459, 600000, 1459},
        {"receiver second just after the turn of the week", 100, 1459, 604000, 1460},
        {"receiver second just before it", 604000, 1460, 200, 1459},
        {"10-bit week", 66944, 435, 66944, 1459},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.Clear();
        // Each case forgets the week, otherwise only the first would learn one.
        decoder.gps_week = 0;
        decoder.tow = c.receiver_tow;
        Snv m;
        m.week = c.eph_week;
        m.tow = c.eph_tow;
        // The middle of the week lies within 302400 s of each sending time in the table, so the
        // reference time never moves the ephemeris to a neighbouring week and disturbs the result.
        m.toe = 302400;
        ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
        EXPECT_EQ(decoder.gps_week, c.expected_week);
        ASSERT_EQ(reports.Count(283), 1);
        EXPECT_EQ(reports.With_Number(283)[0].args.back(), std::to_string(c.expected_week));
    }
}

TEST_F(Eph_Test, UnhealthyEphemerisTeachesNoWeekAndAKnownWeekIsOnlyChecked) {
    decoder.gps_week = 0;
    Snv sick;
    // A satellite that is not healthy may send wrong data, so its week must not become the
    // receiver's.
    sick.health = 1;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(sick)));
    EXPECT_EQ(decoder.gps_week, 0);

    decoder.gps_week = WEEK;
    Snv far_off;
    // Exactly one day from the receiver time is already reported, and one second less, further
    // down, is not.
    far_off.tow = TOW + 86400;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(far_off)));
    EXPECT_EQ(reports.Count(286), 1);
    EXPECT_EQ(decoder.gps_week, WEEK);
    Snv near;
    near.tow = TOW + 86399;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(near)));
    // The count is still that of the first message, so the second one added no report.
    EXPECT_EQ(reports.Count(286), 1);
    EXPECT_EQ(ephs.Count(), 3u) << "all three are sent";
    EXPECT_EQ(reports.Count(283), 0);
}

TEST_F(Eph_Test, WeekReferenceResolvesTenBitWeeksAndSeedsAWeekStillToBeLearnt) {
    Ashtech_Z12 fresh(true);
    EXPECT_EQ(fresh.gps_week, 0);
    fresh.Set_Week_Reference(2483);  // 1459 + 1024
    // With no week known, setting the reference fills it in at once, and the flag marks it as
    // provisional.
    EXPECT_EQ(fresh.gps_week, 2483);
    EXPECT_TRUE(fresh.week_from_reference);
    fresh.Reset_Data();
    EXPECT_EQ(fresh.gps_week, 2483) << "reset starts at the reference again";
    EXPECT_EQ(fresh.Resolve_Week(435), 2483u);
    // One below the reference gives the week just before it, not one 1024 weeks later: the nearest
    // match is taken, on either side.
    EXPECT_EQ(fresh.Resolve_Week(434), 2482u);
    // A negative value removes the reference, and 435 falls back to 435 + 1024.
    fresh.Set_Week_Reference(-1);
    EXPECT_EQ(fresh.gps_week, 0) << "a week only taken from the reference goes with it";
    EXPECT_EQ(fresh.Resolve_Week(435), 1459u);

    decoder.Set_Week_Reference(2483);
    // The provisional state is set by hand, because Set_Week_Reference leaves a week alone that
    // was not taken from a reference.
    decoder.gps_week = 2483;
    decoder.week_from_reference = true;
    // Just after the turn of the week, while the ephemeris was sent just before it. The learnt
    // week therefore has to be 2484, which tells it apart from the seeded 2483.
    decoder.tow = 100;
    Snv m;
    m.week = 435;
    m.tow = 604000;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    ASSERT_EQ(ephs.Count(), 1u);
    EXPECT_EQ(ephs.Records()[0].week, 2483);
    EXPECT_EQ(decoder.gps_week, 2484) << "learnt from the ephemeris, not kept from the reference";
    EXPECT_FALSE(decoder.week_from_reference);
    EXPECT_EQ(reports.Count(283), 1);

    // The flag is clear by now, so a reference that contradicts the learnt week does not replace
    // it.
    decoder.Set_Week_Reference(1459);
    EXPECT_EQ(decoder.gps_week, 2484) << "a learnt week stays";
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    EXPECT_EQ(reports.Count(283), 1) << "nothing more to learn";
}

TEST_F(Eph_Test, NegativeWeekIsRejectedNotLearnt) {
    decoder.gps_week = 0;
    Snv m;
    // The week field is signed, and the check has to come before the value is narrowed or
    // resolved.
    m.week = -1;
    ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    EXPECT_EQ(ephs.Count(), 0u);
    EXPECT_EQ(decoder.gps_week, 0) << "week -1 must not become 65535";
    EXPECT_EQ(reports.Count(283), 0);
    ASSERT_EQ(reports.Count(293), 1) << reports.Dump();
    // The report shows the week as it was sent, with its sign.
    EXPECT_EQ(reports.With_Number(293)[0].args[1], "-1");
}

TEST_F(Eph_Test, WeekTakenByTheRuleAloneIsReportedOnce) {
    Snv m;
    m.week = 740;  // a 1994 week, sent modulo 1024
    m.tow = TOW;
    decoder.gps_week = 1764;
    // Three identical messages, to show that the notice is not repeated for each one.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Feed(&Ashtech::read_Eph, Snv_Body(m)));
    EXPECT_EQ(ephs.Records()[0].week, 1764);
    ASSERT_EQ(reports.Count(5202), 1) << reports.Dump();
    // The chosen week first, then the week as sent: 740 + 1024 = 1764.
    EXPECT_EQ(reports.With_Number(5202)[0].args, (std::vector<std::string>{"1764", "740"}));
    EXPECT_EQ(reports.With_Number(5202)[0].status, 2);

    Ashtech_Z12 referenced(true);
    // With 740 as the reference the week needs no cycle added, and as the choice is no longer a
    // guess there is nothing to report.
    referenced.Set_Week_Reference(740);
    reports.Clear();
    EXPECT_EQ(referenced.Resolve_Week(740), 740u);
    EXPECT_EQ(reports.Count(5202), 0) << "a reference chose the week";
}

using Alm_Test = nav_test::Nav_Fixture<>;

TEST_F(Alm_Test, FillsTheAlmanacWithTheFullWeekAndSetsTheNextQuery) {
    Sal m;
    // The value needs nine bits, so it shows whether the upper byte is dropped.
    m.health = 0x1FF;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    ASSERT_EQ(alms.Count(), 1u) << reports.Dump();
    const almanac a = alms.Records()[0];
    EXPECT_EQ(a.prn, 7);
    EXPECT_EQ(a.health, 0xFF) << "low byte";
    EXPECT_EQ(a.week, 1459);
    EXPECT_EQ(a.toa, 61440);
    EXPECT_DOUBLE_EQ(a.e, m.e);
    EXPECT_DOUBLE_EQ(a.i0, m.i0 * SC);
    // The almanac keeps the square root as sent, unlike the ephemeris.
    EXPECT_DOUBLE_EQ(a.roota, 5153.7);
    // The factor 1e9 turns seconds into nanoseconds; the ephemeris keeps its clock terms unscaled.
    EXPECT_DOUBLE_EQ(a.af0, m.af0 * 1e9);
    EXPECT_DOUBLE_EQ(a.af1, m.af1 * 1e9);
    EXPECT_DOUBLE_EQ(a.omega0, 0.7 * SC);
    EXPECT_DOUBLE_EQ(a.omega, -0.6 * SC);
    EXPECT_DOUBLE_EQ(a.m0, 0.1 * SC);
    EXPECT_DOUBLE_EQ(a.omegadot, m.omegadot * SC);
    // The reception time comes from the receiver's week and second, not from the message.
    EXPECT_EQ(a.trecv, WEEK * 604800 + TOW);
    // The second after the next full hour.
    EXPECT_EQ(decoder.alm_due, (WEEK * 604800u + TOW + 3600) / 3600 * 3600 + 1);
}

TEST_F(Alm_Test, AlmanacWeekExamples) {
    struct Case {
        const char* what;
        unsigned alm_week, msg_week;
        int32_t toa, msg_second;
        bool accepted;
        int full_week;
    };
    // The almanac week arrives as its low 8 bits and is completed from the message week. 1280 is 5
    // * 256, so low byte 255 means 1279, one week back, and is accepted. Low byte 2 means 1282,
    // three weeks ahead of 1279, and is refused.
    const Case cases[] = {
        {"255 in week 1280: week 1279, 18576 s apart", 255, 1280, 589824, 3600, true, 1279},
        {"two weeks behind", (1459 - 2) & 0xFF, 1459, 61440, 61440, false, 0},
        {"low byte 2 in week 1279: three weeks ahead", 2, 1279, 3600, 3600, false, 0},
        {"low byte 255 in week 1280 at the same second: one week back", 255, 1280, 3600, 3600, true,
         1279},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alms.Clear();
        reports.Clear();
        Sal m;
        m.alm_week = c.alm_week;
        m.msg_week = c.msg_week;
        m.toa = c.toa;
        m.msg_second = c.msg_second;
        // A wrong week makes the reader return false, unlike a bad checksum or satellite number,
        // so the result equals the expected acceptance.
        EXPECT_EQ(Feed(&Ashtech::read_Alm, Sal_Body(m)), c.accepted);
        ASSERT_EQ(alms.Count(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(alms.Records()[0].week, c.full_week);
            // An accepted almanac must leave no report at all, not just none about the week.
            EXPECT_TRUE(reports.All().empty()) << reports.Dump();
        } else {
            ASSERT_EQ(reports.Size(), 1u);
            EXPECT_EQ(reports.All()[0].text, "Wrong week in Almanac G07");
            EXPECT_EQ(reports.All()[0].status, 2);
        }
    }
}

TEST_F(Alm_Test, MessageWeekIsResolvedByTheWeekReferenceOnly) {
    Sal m;
    m.msg_week = 435;
    // Only the low byte counts here, and it is 179 for both 435 and 1459, so the almanac fits the
    // message week before and after it is resolved.
    m.alm_week = 435;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    ASSERT_EQ(alms.Count(), 1u);
    // This differs from the SNV reader, which adds 1024 to such a week even without a reference.
    EXPECT_EQ(alms.Records()[0].week, 435) << "without a reference the week stays as sent";
    decoder.Set_Week_Reference(1459);
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    ASSERT_EQ(alms.Count(), 2u);
    EXPECT_EQ(alms.Records()[1].week, 1459);
}

TEST_F(Alm_Test, RejectedAlmanacs) {
    Sal prn33;
    prn33.prn = 33;
    EXPECT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(prn33)));
    ASSERT_EQ(reports.Count(202), 1);
    EXPECT_EQ(reports.With_Number(202)[0].args, (std::vector<std::string>{"33", "ALM,"}));
    EXPECT_EQ(reports.With_Number(202)[0].status, 2);
    EXPECT_EQ(Unread(), 68) << "only the satellite number is read";

    Sal negative;
    // Numbers run from 1 to 32, and 0 is the first one below.
    negative.prn = 0;
    EXPECT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(negative)));
    EXPECT_EQ(reports.Count(202), 2) << "a satellite number below 1 is rejected as well";

    EXPECT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{}, Sum::Wrong)));
    EXPECT_EQ(reports.Count(203), 1);

    decoder.tow = -1;
    EXPECT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{})));
    ASSERT_EQ(reports.Count(239), 1);
    EXPECT_EQ(reports.With_Number(239)[0].args[0], Catalogue_Text(513));
    EXPECT_EQ(alms.Count(), 0u);
    // None of the rejected almanacs may put off the next query, or a good one would be asked for
    // too late.
    EXPECT_EQ(decoder.alm_due, 0u);

    wire::Bytes body = Sal_Body(Sal{});
    // One byte short: the number takes 2 bytes and 68 follow it.
    body.resize(69);
    // The receiver time is restored, so the false comes from the missing byte alone.
    decoder.tow = TOW;
    EXPECT_FALSE(Feed(&Ashtech::read_Alm, body));
}

using Utc_Test = nav_test::Nav_Fixture<>;

TEST_F(Utc_Test, FillsUtcAndIonosphereWithTheReceptionTime) {
    Ion m;
    // Both weeks are sent modulo 1024 and must come out as 1459 and 1460.
    m.wnt = 435;
    m.wn_lsf = 436;
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(m)));
    ASSERT_EQ(utcs.Count(), 1u);
    ASSERT_EQ(ionos.Count(), 1u);
    const UTCT u = utcs.Records()[0];
    EXPECT_DOUBLE_EQ(u.A0, m.a0);
    EXPECT_DOUBLE_EQ(u.A1, m.a1);
    EXPECT_EQ(u.tot, 405504);
    EXPECT_EQ(u.WNt, 1459);
    EXPECT_EQ(u.dtLS, 14);
    EXPECT_EQ(u.WN_LSF, 1460);
    EXPECT_EQ(u.DN, 7);
    EXPECT_EQ(u.dtLSF, 14);
    // About 882 million seconds, which an int can hold.
    const int t = WEEK * 604800 + TOW;
    EXPECT_EQ(u.time, t);
    const IONOT io = ionos.Records()[0];
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(io.alpha[i], m.alpha[i]);
        EXPECT_FLOAT_EQ(io.beta[i], m.beta[i]);
    }
    EXPECT_EQ(io.time, t);
    // The next query is due on the full hour, without the extra second that the almanac has.
    EXPECT_EQ(decoder.utc_due, (t / 3600 + 1) * 3600u);
    // The decoder keeps this for itself as well: the GLONASS reader needs it to convert times.
    EXPECT_EQ(decoder.leap_seconds, 14);
}

TEST_F(Utc_Test, WithoutReceiverSecondTheReceptionFieldsGiveTheTime) {
    decoder.tow = -1;
    Ion m;
    // Another week than the receiver's, so the result shows which source was used.
    m.reception_week = 1460;
    m.reception_second = 7200;
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(m)));
    ASSERT_EQ(utcs.Count(), 1u);
    EXPECT_EQ(utcs.Records()[0].time, 1460 * 604800 + 7200);
    // 7200 s is itself a full hour, and the due time is still the following one, 10800.
    EXPECT_EQ(decoder.utc_due, 1460u * 604800u + 10800u);
}

TEST_F(Utc_Test, ChecksumIsTestedOnlyOnceIdentifiedAndNeverForTheUZ12) {
    struct Case {
        const char* what;
        int model;
        int rid_received;
        bool sent;
    };
    // The sum is wrong in each row, so only the model and the identification decide whether the
    // data are sent.
    const Case cases[] = {
        {"identified Z-12", 0, 1, false},
        {"identified uZ-12", 3, 1, true},
        {"not yet identified", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        utcs.Clear();
        reports.Clear();
        decoder.model = c.model;
        decoder.rid_received = c.rid_received;
        // The reader returns true in all three cases; rejection shows only in the missing record
        // and in report 203.
        ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(Ion{}, Sum::Wrong)));
        EXPECT_EQ(utcs.Count(), c.sent ? 1u : 0u);
        EXPECT_EQ(reports.Count(203), c.sent ? 0 : 1);
    }
    utcs.Clear();
    // The strict settings of the first row again, now with a correct sum. This proves that the
    // checksum caused the rejection there and not the settings.
    decoder.model = 0;
    decoder.rid_received = 1;
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(Ion{})));
    EXPECT_EQ(utcs.Count(), 1u);
}

TEST_F(Utc_Test, ReceptionWeekIsResolvedLikeTheOtherWeeks) {
    // Without a receiver second the reader has to fall back on the message's own reception fields.
    decoder.tow = -1;
    Ion m;
    m.reception_week = 435;  // 1459 modulo 1024
    m.reception_second = 7200;
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(m)));
    ASSERT_EQ(utcs.Count(), 1u);
    EXPECT_EQ(utcs.Records()[0].time, 1459 * 604800 + 7200);
    EXPECT_EQ(decoder.utc_due, 1459u * 604800u + 10800u);

    // The reference moves the same sent week 435 by one more cycle of 1024, from 1459 to 2483.
    decoder.Set_Week_Reference(2483);
    utcs.Clear();
    ASSERT_TRUE(Feed(&Ashtech::read_UTC, Ion_Body(m)));
    EXPECT_EQ(decoder.utc_due, 2483u * 604800u + 10800u);
}

}  // namespace
