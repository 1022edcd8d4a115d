/*
 * Checks the rules by which a Position tells stored values from absent ones. Setters raise a flag
 * bit per kind of value, and the Read methods answer false and leave their arguments alone when
 * the value is not there. Some input is refused or cut: times that are not positive, null point
 * numbers and texts over eight characters. HDOP and the satellite count have no flag and are read
 * through plain getters. The tests therefore look at the flags, the answer and the argument
 * together.
 */
#include "types/position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

TEST(Position, NewRecordHasNothingPresent) {
    const Position p;
    EXPECT_EQ(p.Get_Flags(), 0u);
    EXPECT_EQ(p.Get_Solution(), Solution_Type::UNKNOWN);
    EXPECT_TRUE(p.IsStatic());
    EXPECT_EQ(p.GetHdop(), 0.0);
    EXPECT_EQ(p.GetNSat(), 0);

    // The starting values differ from what a new record holds, so an argument overwritten by a
    // failed read would be noticed.
    double a = -1, b = -1, c = -1;
    char text[9] = "unread";
    Solution_Type type = Solution_Type::DGPS;
    EXPECT_FALSE(p.Read_WGS(a, b, c));
    EXPECT_FALSE(p.Read_Clock_Err(a));
    EXPECT_FALSE(p.Read_Clock_Drift(a));
    EXPECT_FALSE(p.Read_Time(a));
    EXPECT_FALSE(p.Read_Point_Number(text));
    EXPECT_FALSE(p.Read_Solution(type));
    EXPECT_EQ(a, -1);
    EXPECT_STREQ(text, "unread");
    EXPECT_EQ(type, Solution_Type::DGPS);
}

TEST(Position, ReadSolutionNeedsTheFlagAndAKnownType) {
    struct Case {
        const char* name;
        std::function<Position()> make;
        bool readable;
        Solution_Type stored;
    };
    // NO_SOLUTION counts as a known type and is readable; UNKNOWN is not, whether it was set,
    // constructed or just the default.
    const Case cases[] = {
        {"default", [] { return Position(); }, false, Solution_Type::UNKNOWN},
        {"set unknown",
         [] {
             Position p;
             p.Set_Solution(Solution_Type::UNKNOWN);
             return p;
         },
         false, Solution_Type::UNKNOWN},
        {"set no solution",
         [] {
             Position p;
             p.Set_Solution(Solution_Type::NO_SOLUTION);
             return p;
         },
         true, Solution_Type::NO_SOLUTION},
        {"constructed fixed", [] { return Position(Solution_Type::FIXED_SOL); }, true,
         Solution_Type::FIXED_SOL},
        {"constructed unknown", [] { return Position(Solution_Type::UNKNOWN); }, false,
         Solution_Type::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position p = c.make();
        // No row stores POSITION_KNOWN, so finding it afterwards proves that the read did not
        // touch its argument.
        Solution_Type read = Solution_Type::POSITION_KNOWN;
        EXPECT_EQ(p.Read_Solution(read), c.readable);
        EXPECT_EQ(read, c.readable ? c.stored : Solution_Type::POSITION_KNOWN);
        EXPECT_EQ(p.Get_Solution(), c.stored);
    }
    // The constructor raises the flag even for UNKNOWN, so the flag alone does not make a solution
    // readable: the type has to be checked as well.
    EXPECT_EQ(Position(Solution_Type::UNKNOWN).Get_Flags(), Position::FLAG_SOLUTION);
}

TEST(Position, SolutionNamesWithUnknownOutsideTheRange) {
    // The position in this list is the numeric value of the type, so 0 is NO_SOLUTION and 10 is
    // POSITION_KNOWN. Inserting or reordering types breaks the test.
    const char* const names[] = {"NO_SOLUTION",    "UNKNOWN",     "SINGLE_POINT",  "CODE",
                                 "CODE_SMOOTHED",  "TRIPLE_DIFF", "DGPS",          "FLOAT_SOL",
                                 "APPROX_FIX_SOL", "FIXED_SOL",   "POSITION_KNOWN"};
    for (int value = 0; value <= 10; ++value)
        EXPECT_STREQ(Position::Get_Solution_Name(static_cast<Solution_Type>(value)), names[value]);
    // The values -1 and 11 lie just outside the range on either side. This loop goes through the
    // free function, the one above through the static member.
    for (int value : {-1, 11, 1000})
        EXPECT_STREQ(Get_Solution_Name(static_cast<Solution_Type>(value)), "UNKNOWN");
}

TEST(Position, EachSetterRaisesOnlyItsOwnBit) {
    struct Case {
        const char* name;
        std::function<void(Position&)> set;
        std::uint32_t bit;
    };
    const double xyz[3] = {1, 2, 3};
    // Several rows store 0.0 or an empty text and still expect the bit, since presence depends on
    // the call and not on the value. The two last rows expect no bit at all.
    const Case cases[] = {
        {"kinematic", [](Position& p) { p.SetKinematic(); }, Position::FLAG_KINEMATIC},
        {"wgs array", [&](Position& p) { p.Set_WGS(xyz); }, Position::FLAG_WGS},
        {"wgs values", [](Position& p) { p.Set_WGS(1.0, 2.0, 3.0); }, Position::FLAG_WGS},
        {"clock err", [](Position& p) { p.Set_Clock_Err(0.0); }, Position::FLAG_CLOCK_ERR},
        {"clock drift", [](Position& p) { p.Set_Clock_Drift(0.0); }, Position::FLAG_CLOCK_DRIFT},
        {"point", [](Position& p) { p.Set_Point_Number(""); }, Position::FLAG_POINT_NUMBER},
        {"solution", [](Position& p) { p.Set_Solution(Solution_Type::CODE); },
         Position::FLAG_SOLUTION},
        {"time", [](Position& p) { p.Set_Time(1.0); }, Position::FLAG_TIME},
        {"time week", [](Position& p) { p.Set_Time(1, 0.0); }, Position::FLAG_TIME},
        {"hdop", [](Position& p) { p.SetHdop(1.5); }, 0u},
        {"nsat", [](Position& p) { p.SetNSat(7); }, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row lets the whole flag word be compared, so a stray extra bit
        // fails as surely as a missing one.
        Position p;
        c.set(p);
        EXPECT_EQ(p.Get_Flags(), c.bit);
    }
}

TEST(Position, ValuesReadBackAsStored) {
    Position p;
    // The coordinates are sums of powers of two and fit a double exactly; they must come back
    // without any rounding.
    const double xyz[3] = {4000000.5, -300000.25, 5000000.125};
    p.Set_WGS(xyz);
    p.Set_Clock_Err(-1.5e-4);
    p.Set_Clock_Drift(2.5e-9);
    p.SetHdop(1.25);
    p.SetNSat(9);

    double out[3] = {};
    ASSERT_TRUE(p.Read_WGS(out));
    EXPECT_EQ(out[0], xyz[0]);
    EXPECT_EQ(out[1], xyz[1]);
    EXPECT_EQ(out[2], xyz[2]);
    double err = 0, drift = 0;
    ASSERT_TRUE(p.Read_Clock_Err(err));
    ASSERT_TRUE(p.Read_Clock_Drift(drift));
    EXPECT_EQ(err, -1.5e-4);
    EXPECT_EQ(drift, 2.5e-9);
    EXPECT_EQ(p.GetHdop(), 1.25);
    EXPECT_EQ(p.GetNSat(), 9);

    // Built empty and then assigned, so that the assignment operator is exercised rather than the
    // copy constructor. The read uses the overload with three separate values.
    Position copy;
    copy = p;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(copy.Read_WGS(x, y, z));
    EXPECT_EQ(y, xyz[1]);
    EXPECT_EQ(copy.Get_Flags(), p.Get_Flags());
}

// Static is the absence of the kinematic bit, so SetStatic must clear that bit alone and return
// the flags to what they were before.
TEST(Position, StaticAfterKinematicKeepsOtherFlags) {
    Position p(Solution_Type::DGPS);
    p.Set_WGS(1.0, 2.0, 3.0);
    p.Set_Time(10.0);
    const std::uint32_t before = p.Get_Flags();
    p.SetKinematic();
    EXPECT_TRUE(p.IsKinematic());
    EXPECT_EQ(p.Get_Flags(), before | Position::FLAG_KINEMATIC);
    p.SetStatic();
    EXPECT_TRUE(p.IsStatic());
    EXPECT_EQ(p.Get_Flags(), before);
}

TEST(Position, SetTimeAcceptsOnlyPositiveTimes) {
    struct Case {
        const char* name;
        std::function<void(Position&)> set;
        bool stored;
        double time;  // -1: Read_Time leaves its argument alone
    };
    // The form with two arguments checks each of them, not just the total. Week 0 with 100 seconds
    // and week 1 with -0.5 seconds both have positive totals, 100 and 604799.5, yet are refused.
    // Week 1 with 0 seconds is the earliest time this form accepts, stored as 604800.
    const Case cases[] = {
        {"zero", [](Position& p) { p.Set_Time(0.0); }, false, -1},
        {"negative", [](Position& p) { p.Set_Time(-5.0); }, false, -1},
        {"positive", [](Position& p) { p.Set_Time(604800000.5); }, true, 604800000.5},
        {"week 0", [](Position& p) { p.Set_Time(0, 100.0); }, false, -1},
        {"negative week", [](Position& p) { p.Set_Time(-1, 100.0); }, false, -1},
        {"negative seconds", [](Position& p) { p.Set_Time(1, -0.5); }, false, -1},
        {"week 1", [](Position& p) { p.Set_Time(1, 0.0); }, true, 604800.0},
        {"week 1000", [](Position& p) { p.Set_Time(1000, 0.5); }, true, 604800000.5},
        // 4000 * 604800 exceeds the 32-bit range: it must not wrap.
        {"beyond 32 bits", [](Position& p) { p.Set_Time(4000, 1.0); }, true, 2419200001.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position p;
        c.set(p);
        double t = -1;
        EXPECT_EQ(p.Read_Time(t), c.stored);
        EXPECT_EQ(t, c.time);
    }
}

// A refused time must clear neither the stored value nor its flag, in both forms of Set_Time.
TEST(Position, RejectedTimeKeepsThePreviousOne) {
    Position p;
    p.Set_Time(123.0);
    p.Set_Time(-1.0);
    p.Set_Time(0, 5.0);
    double t = 0;
    ASSERT_TRUE(p.Read_Time(t));
    EXPECT_EQ(t, 123.0);
}

TEST(Position, PointNumberKeepsEightCharacters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Twelve characters are cut to the first eight, and exactly eight are kept whole. After the
    // longer text set first, "P7" must not read back as "P7345678".
    const Case cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGH"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"P7", "P7"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Position p;
        p.Set_Point_Number("12345678");  // a shorter text must not leave a tail
        p.Set_Point_Number(c.text);
        // Eight characters and the terminator need nine bytes. The buffer is filled with 'x' so
        // that the terminator can only come from Read_Point_Number.
        char out[9];
        std::memset(out, 'x', sizeof out);
        ASSERT_TRUE(p.Read_Point_Number(out));
        EXPECT_STREQ(out, c.expected);
    }
}

// Null differs from an empty text: "" is stored and raises the flag, while null neither raises it
// on a new record nor erases an earlier "BASE".
TEST(Position, NullPointNumberChangesNothing) {
    Position p;
    p.Set_Point_Number(nullptr);
    EXPECT_EQ(p.Get_Flags(), 0u);
    p.Set_Point_Number("BASE");
    p.Set_Point_Number(nullptr);
    char out[9] = {};
    ASSERT_TRUE(p.Read_Point_Number(out));
    EXPECT_STREQ(out, "BASE");
}

}  // namespace
