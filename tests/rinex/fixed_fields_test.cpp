// Fixed fields and file names: the edge cases of rounding, signs, widths
// and overflow, and the names for each period and interval.
#include "rinex/fixed_fields.h"
#include "rinex/fixed_14_3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "rinex/calendar.h"
#include "rinex/file_names.h"
#include "support/calendar_reference.h"

namespace {

// Checks the text of fixed-width number fields, of file names and of calendar dates against
// literal strings and reference dates. The helpers F and D fill a string with question marks
// before the formatter writes into it, so a column left unwritten shows up in the comparison. F
// also serves as the reference for the faster 14.3 formatter, which makes the literal table for
// Fixed the base on which that second test rests. Dates and names both start from seconds counted
// from the GPS epoch in days of 86400 seconds.
std::string F(double v, int w, int d) {
    std::string s(w, '?');
    rinex::fields::Fixed(s.data(), v, w, d);
    return s;
}
std::string D(double v, int w, int d) {
    std::string s(w, '?');
    rinex::fields::Exponent(s.data(), v, w, d);
    return s;
}

// The sign is settled after rounding: -0.0004 becomes a plain 0.000, while -0.0005 rounds away
// from zero to -0.001. A number too wide for its field becomes asterisks over the full width, as
// -13.5 does in four columns, so the columns after it stay in place. Infinity is treated the same
// way.
TEST(Fixed_Fields, Fixed) {
    struct Case {
        double v;
        int w, d;
        const char* text;
    } cases[] = {
        {0.0, 14, 3, "         0.000"},
        {-0.0004, 14, 3, "         0.000"},
        {-0.0005, 14, 3, "        -0.001"},
        {1.0005, 14, 3, "         1.001"},
        {24567102.2784, 14, 3, "  24567102.278"},
        {-3749.0904, 14, 3, "     -3749.090"},
        {9999999999.999, 14, 3, "9999999999.999"},
        {10000000000.0, 14, 3, "**************"},
        {-999999999.999, 14, 3, "-999999999.999"},
        {-1000000000.0, 14, 3, "**************"},
        {0.00025000001, 12, 9, " 0.000250000"},
        {-0.000250000009, 15, 12, "-0.000250000009"},
        {59.99999996, 11, 7, " 60.0000000"},
        {2.11, 9, 2, "     2.11"},
        {-3.5, 5, 1, " -3.5"},
        {-13.5, 4, 1, "****"},
        {123.25, 20, 2, "              123.25"},
        {12345678901234.5, 17, 2, "12345678901234.50"},
        {123456789012345.5, 17, 2, "*****************"},
        {1.0 / 0.0, 14, 3, "**************"},
    };
    for (const Case& c : cases) EXPECT_EQ(F(c.v, c.w, c.d), c.text) << c.v;
    // The test is on the rounded text: 9999999999.9996 rounds to 10000000000.000, which takes 15
    // columns, though the value itself is below the limit.
    EXPECT_TRUE(rinex::fields::Fits_Fixed(9999999999.999, 14, 3));
    EXPECT_FALSE(rinex::fields::Fits_Fixed(9999999999.9996, 14, 3));
}

// The observations' own F14.3 against the general one: the receivers'
// ranges, phases, Dopplers and strengths, each length of the whole part,
// the rounding and overflow boundaries, and random bit patterns.
TEST(Fixed_Fields, ObservationFieldAsTheGeneralOne) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.0004999,
                                  -0.0005,
                                  -0.0004,
                                  9999999999.999,
                                  9999999999.9995,
                                  10000000000.0,
                                  -999999999.999,
                                  -999999999.9995,
                                  -1000000000.0,
                                  1.0 / 0.0,
                                  -1.0 / 0.0,
                                  std::nan(""),
                                  24567102.2784,
                                  -3749.0904,
                                  123456789.0625,
                                  45.0};
    // Around each power of ten the whole part changes length, and half a thousandth either way
    // reaches the rounding carry: 10 - 0.0005 is 9.9995, on the edge between 9.999 and 10.000.
    // Each value goes in with both signs because the minus takes a column of its own.
    for (double p = 1e-3; p < 1e11; p *= 10)
        for (double v : {p, p * 0.9999999, p * 1.0000001, p - 0.0005, p + 0.0005})
            values.insert(values.end(), {v, -v});
    // A fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Wider than the field on purpose: 14.3 holds values up to just under 1e10 and down to
        // just above -1e9, so roughly a quarter of these fit and the others exercise the overflow
        // path.
        const double range = std::uniform_real_distribution<double>(-2e10, 2e10)(random);
        const double small = std::uniform_real_distribution<double>(-1e4, 1e4)(random);
        const uint64_t bits = random();
        double any;
        // Copying the bytes turns the random bits into a double without breaking the aliasing
        // rules. It can give any exponent, infinities and NaNs included.
        std::memcpy(&any, &bits, sizeof any);
        values.insert(values.end(), {range, small, any});
    }
    for (double v : values) {
        std::string fast(14, '?');
        // Compares pointers, not text: the formatter returns the position just after its 14
        // columns, so that fields can be written one after another.
        EXPECT_EQ(rinex::fields::Fixed_14_3(fast.data(), v), fast.data() + 14);
        // The hexadecimal form shows the exact double, which a rounded decimal in the failure
        // message would hide.
        EXPECT_EQ(fast, F(v, 14, 3)) << std::hexfloat << v;
    }
}

// Exponents use the letter D with one digit before the point, and zero gets the exponent +00. Int
// pads with blanks on the left and, like Fixed, fills the field with asterisks when the number is
// too long: 1234567 in six columns.
TEST(Fixed_Fields, ExponentAndIntegers) {
    EXPECT_EQ(D(5.448000138131e-06, 19, 12), " 5.448000138131D-06");
    EXPECT_EQ(D(-1.164153218269e-08, 19, 12), "-1.164153218269D-08");
    EXPECT_EQ(D(0.0, 19, 12), " 0.000000000000D+00");
    EXPECT_EQ(D(1.1176e-8, 12, 4), "  1.1176D-08");
    std::string s(6, '?');
    rinex::fields::Int(s.data(), -14, 6);
    EXPECT_EQ(s, "   -14");
    rinex::fields::Int(s.data(), 1234567, 6);
    EXPECT_EQ(s, "******");
    // Zero-padded fields have no place for a sign, so -1 gives asterisks even though its text
    // would fit in two columns. The last entry has 18 digits in 19 columns, beyond what a 32-bit
    // integer could carry.
    for (auto [value, width, text] : {std::tuple{7LL, 3, "007"},
                                      {0LL, 2, "00"},
                                      {99LL, 2, "99"},
                                      {100LL, 2, "**"},
                                      {-1LL, 2, "**"},
                                      {2020LL, 4, "2020"},
                                      {123456789012345678LL, 19, "0123456789012345678"}}) {
        std::string z(static_cast<size_t>(width), '?');
        EXPECT_EQ(rinex::fields::Int_Zero(z.data(), value, width), z.data() + width);
        EXPECT_EQ(z, text) << value;
    }
}

TEST(File_Names, ShortAndLong) {
    const int64_t day = 882662400;  // 2007-12-26 00:00:00
    // Four site characters in lower case, the day of the year, then 0 for a whole day or a letter
    // for the hour: hour 23 gives x. Blanks and dots in the site become underscores.
    EXPECT_EQ(rinex::Short_Name("MUC1", day, 24, 'o'), "muc13600.07o");
    EXPECT_EQ(rinex::Short_Name("muc1", day + 23 * 3600, 1, 'n'), "muc1360x.07n");
    EXPECT_EQ(rinex::Short_Name(" a.b", day + 3600, 1, 'g'), "_a_b360b.07g");
    // A day's sessions A, B, C ... get sequence numbers 0, 1, 2 ...; the
    // letters a-x are the hours of hourly files alone.
    EXPECT_EQ(rinex::Short_Name("MUC1", day, 24, 'o', 'a'), "muc13600.07o");
    EXPECT_EQ(rinex::Short_Name("MUC1", day, 24, 'o', 'b'), "muc13601.07o");
    EXPECT_EQ(rinex::Short_Name("MUC1", day, 24, 'n', 'j'), "muc13609.07n");
    // For a one-hour file the hour decides and the session letter c is ignored: hour 1 gives b.
    EXPECT_EQ(rinex::Short_Name("MUC1", day + 3600, 1, 'o', 'c'), "muc1360b.07o");
    EXPECT_EQ(rinex::Long_Name("muc1", "deu", day + 3600, 1, 30.0, "MO"),
              "MUC100DEU_R_20073600100_01H_30S_MO.rnx");
    // An empty country becomes XXX, and an interval under a second is written as a rate: 0.5 s is
    // 02Z, two per second.
    EXPECT_EQ(rinex::Long_Name("MUC1", "", day, 24, 0.5, "GO"),
              "MUC100XXX_R_20073600000_01D_02Z_GO.rnx");
    EXPECT_EQ(rinex::Long_Name("MUC1", "XXX", day, 48, 300.0, "GO"),
              "MUC100XXX_R_20073600000_02D_05M_GO.rnx");
    // With interval 0 the field goes, together with its underscore.
    EXPECT_EQ(rinex::Long_Name("MUC1", "XXX", day, 24, 0.0, "MN"),
              "MUC100XXX_R_20073600000_01D_MN.rnx");
}

TEST(Calendar, GpsSecondsAndDates) {
    for (const auto& b : calendar_reference::BOUNDARY_DATES) {
        SCOPED_TRACE(b.why);
        const int64_t noon = b.gps_days * 86400 + 12 * 3600;
        // Starting from noon keeps the date away from midnight; adding 61 s then gives 12:01:01,
        // which checks the carry from seconds to minutes.
        EXPECT_EQ(rinex::Gps_Seconds_Of(b.year, b.month, b.day, 12, 0, 0), noon);
        const rinex::Civil_Time t = rinex::Civil_Of(noon + 61);
        EXPECT_EQ(t.year, b.year);
        EXPECT_EQ(t.month, b.month);
        EXPECT_EQ(t.day, b.day);
        EXPECT_EQ(t.day_of_year, b.day_of_year);
        EXPECT_EQ(t.hour, 12);
        EXPECT_EQ(t.minute, 1);
        EXPECT_EQ(t.second, 1.0);
    }
    // One second short of 10588 whole days, so still day 366 of a leap year; a day-count error
    // would show here as January 1.
    const auto t = rinex::Civil_Of(int64_t{914803199});  // 2008-12-31 23:59:59
    EXPECT_EQ(t.year, 2008);
    EXPECT_EQ(t.day_of_year, 366);
    EXPECT_EQ(t.second, 59.0);
    // Seconds beyond the week's 604800 must carry over. 268050 s is day 3 at 02:27:30, that is
    // December 26, and a week more leads across the year's end to January 2.
    const auto w = rinex::Civil_Of(1459, 268050.0 + 604800.0);  // the next week
    EXPECT_EQ(w.month, 1);
    EXPECT_EQ(w.day, 2);
    EXPECT_EQ(w.year, 2008);
    EXPECT_EQ(w.hour, 2);
    EXPECT_EQ(w.minute, 27);
    EXPECT_EQ(w.second, 30.0);
}

}  // namespace
