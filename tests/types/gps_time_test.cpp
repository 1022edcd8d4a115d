/*
 * Pins down the week and seconds arithmetic of Gps_Time: construction, normalising, shifting,
 * difference, comparison and conversion to total seconds. Most tests walk a table of cases, with
 * the inputs of the failing row put in the trace. Weeks are 16 bits wide and wrap when a time is
 * split or normalised, yet differences and comparisons treat them as plain numbers. Results are
 * compared exactly, so even a change in the order of floating-point operations can fail a test.
 */
#include "types/gps_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Stamp {
    unsigned short week;
    double seconds;
};

void Expect_Stamp(const Gps_Time& t, Stamp expected) {
    EXPECT_EQ(t.Week(), expected.week);
    EXPECT_EQ(t.Seconds(), expected.seconds);
}

// Seconds outside 0 to 604800 are legal in a stored time: construction leaves them alone, and Norm
// has to be called to bring them into range.
TEST(GpsTime, DefaultAndTwoValueConstructionStoreUnchanged) {
    Expect_Stamp(Gps_Time(), {0, 0.0});
    Expect_Stamp(Gps_Time(5, 700000.0), {5, 700000.0});
    Expect_Stamp(Gps_Time(5, -3.5), {5, -3.5});
}

TEST(GpsTime, FromTotalSecondsSplitsWithoutNormalising) {
    struct Case {
        double total;
        Stamp expected;
    };
    // The split truncates towards zero. For -604800.5 that gives -1 week, stored as 65535, and a
    // remainder of -0.5; rounding down would give -2 weeks and 604799.5.
    const Case cases[] = {
        {1209600.0, {2, 0.0}},
        {604799.5, {0, 604799.5}},
        {100 * 604800.0 + 3.25, {100, 3.25}},
        {-10.0, {0, -10.0}},                 // remainder keeps the sign of the total
        {-604800.5, {65535, -0.5}},          // one whole week back wraps the week
        {65537 * 604800.0 + 1.0, {1, 1.0}},  // week count wraps modulo 65536
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Expect_Stamp(Gps_Time(c.total), c.expected);
    }
}

TEST(GpsTime, NormMovesWholeWeeksEitherWay) {
    struct Case {
        Stamp before;
        Stamp after;
    };
    // Unlike the split on construction, Norm ends with seconds from 0 up to but not including
    // 604800. So 700000 in week 5 becomes 95200 in week 6, and -1209600.5 in week 3 needs three
    // weeks added, giving 604799.5 in week 0.
    const Case cases[] = {
        {{0, -10.0}, {65535, 604790.0}},
        {{5, 700000.0}, {6, 95200.0}},
        {{65535, 604800.0}, {0, 0.0}},
        {{3, -1209600.5}, {0, 604799.5}},
        {{7, 0.0}, {7, 0.0}},
        {{7, 604799.75}, {7, 604799.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.week << " " << c.before.seconds);
        Gps_Time t(c.before.week, c.before.seconds);
        t.Norm();
        Expect_Stamp(t, c.after);
    }
}

// Infinity less any number of weeks is still infinity, so no week count could bring it into range;
// the week must stay as it was.
TEST(GpsTime, NormLeavesNonFiniteSecondsAlone) {
    Gps_Time t(9, INFINITY);
    t.Norm();
    EXPECT_EQ(t.Week(), 9);
    EXPECT_EQ(t.Seconds(), INFINITY);
}

TEST(GpsTime, ShiftNormalisesAcrossWeekBoundaries) {
    struct Case {
        Stamp start;
        double shift;  // added with +=, or subtracted with -= when negative
        Stamp expected;
    };
    const Case cases[] = {
        {{100, 604799.5}, 1.0, {101, 0.5}},   {{100, 0.5}, -1.0, {99, 604799.5}},
        {{0, 0.0}, -1.0, {65535, 604799.0}},  {{65535, 604799.0}, 2.0, {0, 1.0}},
        {{10, 5.0}, 3 * 604800.0, {13, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start.week << " " << c.start.seconds << " " << c.shift);
        const Gps_Time start(c.start.week, c.start.seconds);

        Gps_Time compound = start;
        // The sign of the shift picks the operator, so both get a positive amount: a shift of -1.0
        // runs as -= 1.0.
        if (c.shift >= 0)
            compound += c.shift;
        else
            compound -= -c.shift;
        Expect_Stamp(compound, c.expected);

        const Gps_Time copy = c.shift >= 0 ? start + c.shift : start - (-c.shift);
        Expect_Stamp(copy, c.expected);
        // The binary operators must work on a copy and leave their left operand as it was.
        Expect_Stamp(start, c.start);
    }
}

TEST(GpsTime, DifferenceUsesSignedWeeksAndFixedEvaluationOrder) {
    struct Case {
        Stamp a;
        Stamp b;
        double expected;
    };
    // Weeks are subtracted as signed numbers, so week 0 minus week 65535 is -65535 weeks, or
    // -39635568000 seconds, and not one week forward. The last two rows differ from other
    // groupings only by rounding, which is why the expected values carry so many digits.
    const Case cases[] = {
        {{0, 0.0}, {1, 0.0}, -604800.0},
        {{1, 0.0}, {0, 0.0}, 604800.0},
        {{0, 0.0}, {65535, 0.0}, -39635568000.0},  // no wrap, no 32-bit overflow
        // ((1 * 604800 + 0.3) - 0.1), not 604800 + (0.3 - 0.1) = 604800.2
        {{1, 0.3}, {0, 0.1}, 604800.2000000001},
        // ((604800 + 0.3) - 604799.9), not (604800 - 604799.9) + 0.3
        {{1, 0.3}, {0, 604799.9}, 0.40000000002328306},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.week << " " << c.a.seconds << " - " << c.b.week << " " << c.b.seconds);
        EXPECT_EQ(Gps_Time(c.a.week, c.a.seconds) - Gps_Time(c.b.week, c.b.seconds), c.expected);
    }
}

TEST(GpsTime, ComparisonsFollowTheExactDifference) {
    struct Case {
        Gps_Time a;
        Gps_Time b;
        int sign;  // of a - b
    };
    // The first row is equal although its fields differ, because 700000 seconds in week 5 is the
    // same instant as 95200 in week 6. The rows 1e-9 apart show that no tolerance is applied.
    const Case cases[] = {
        {Gps_Time(5, 700000.0), Gps_Time(6, 95200.0), 0},
        {Gps_Time(6, 95200.0), Gps_Time(6, 95200.0 + 1e-9), -1},
        {Gps_Time(6, 95200.0 + 1e-9), Gps_Time(6, 95200.0), 1},
        {Gps_Time(7, 0.0), Gps_Time(6, 604799.999), 1},
        {Gps_Time(0, 0.0), Gps_Time(65535, 0.0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.Week() << " " << c.a.Seconds() << " vs "
                                        << c.b.Week() << " " << c.b.Seconds());
        EXPECT_EQ(c.a < c.b, c.sign < 0);
        EXPECT_EQ(c.a <= c.b, c.sign <= 0);
        EXPECT_EQ(c.a > c.b, c.sign > 0);
        EXPECT_EQ(c.a >= c.b, c.sign >= 0);
        EXPECT_EQ(c.a == c.b, c.sign == 0);
        EXPECT_EQ(c.a != c.b, c.sign != 0);
    }
}

// Week 65535 taken as a signed 16-bit value would be -1 and give -604798.5.
TEST(GpsTime, SecondsSinceGpsTakesTheWeekUnsigned) {
    EXPECT_EQ(Gps_Time(1000, 0.5).secondsSinceGPS(), 604800000.5);
    EXPECT_EQ(Gps_Time(65535, 1.5).secondsSinceGPS(), 39635568001.5);
}

}  // namespace
