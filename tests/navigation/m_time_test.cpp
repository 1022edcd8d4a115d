// The kernel calendar: GPS seconds to calendar dates and back, GPS weeks.
#include "platform/kernel/m_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

// Seconds in a GPS week, 7 * 86400.
constexpr double W = 604800.0;

// Each case checks the week and the second within it together. In the 2007 case, day 357 is Sunday
// 23 December, the first day of week 1459, so the second of the week is only the time of day: 18 *
// 3600 + 35 * 60 + 44 = 66944. One hour before the epoch must give week -1 and second W - 3600, so
// the split rounds down and not towards zero.
TEST(M_Time, KnownInstantsGiveTheirWeekAndSecond) {
    struct Case {
        const char* what;
        int year, day, hour, minute;
        double seconds;
        long week;
        double second_of_week;
    };
    const Case cases[] = {
        {"GPS epoch", 1980, 6, 0, 0, 0.0, 0, 0.0},
        {"first roll-over", 1999, 234, 0, 0, 0.0, 1024, 0.0},  // 22 August 1999
        {"the AC12 capture", 2007, 357, 18, 35, 44.0, 1459, 66944.0},
        {"half a second into 31 December of a leap year", 2008, 366, 0, 0, 0.5, 1512,
         3 * 86400.0 + 0.5},
        {"second roll-over", 2019, 97, 0, 0, 0.0, 2048, 0.0},  // 7 April 2019
        {"day 0 is the last day of the year before", 2008, 0, 0, 0, 0.0, 1460, 86400.0 * 1},
        {"day 367 of a common year is 2 January next", 2007, 367, 0, 0, 0.0, 1460, 86400.0 * 3},
        {"before the epoch", 1980, 5, 23, 0, 0.0, -1, W - 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mTime t(c.year, c.day, c.hour, c.minute, c.seconds);
        EXPECT_EQ(t.Gps_Week(), c.week);
        EXPECT_DOUBLE_EQ(t.Gps_Second_Of_Week(), c.second_of_week);
    }
}

TEST(M_Time, DateOfGpsSecondsAgreesWithTheStandardCalendar) {
    using namespace std::chrono;
    const sys_days epoch{year{1980} / January / 6};
    // Every 1000th day over some sixty years, at a few times of day.
    for (int n = -1000; n < 22000; n += 997) {
        // Quarters of a second are exact in binary, so 86399.75 tests the end of a day without
        // rounding into the next one.
        for (double second_of_day : {0.0, 0.25, 43200.0, 86399.75}) {
            const year_month_day ymd{epoch + days{n}};
            const double gps = n * 86400.0 + second_of_day;
            const mTime t(gps);
            int y, m, d;
            t.get_date(0.0, y, m, d);
            ASSERT_EQ(y, int(ymd.year())) << n;
            ASSERT_EQ(m, unsigned(ymd.month())) << n;
            ASSERT_EQ(d, unsigned(ymd.day())) << n;
            // Day of the year counts from 1: 1 January is 0 days after itself, plus 1.
            const int doy = (sys_days{ymd} - sys_days{ymd.year() / January / 1}).count() + 1;
            ASSERT_EQ(t.get_day_of_year(), doy);
            // And back.
            ASSERT_DOUBLE_EQ(mTime(y, doy, 0, 0, second_of_day).Gps_Seconds(), gps);
        }
    }
}

TEST(M_Time, YearMarginMovesAnInstantJustBeforeNewYear) {
    const double new_year_2008 = mTime(2008, 1, 0, 0, 0.0).Gps_Seconds();
    // Half a millisecond short of the new year: a margin of 0.001 s carries it over, while a full
    // second short stays in 2007.
    const mTime just_before(new_year_2008 - 0.0005);
    EXPECT_EQ(just_before.get_year(0.0), 2007);
    EXPECT_EQ(just_before.get_year(0.001), 2008);
    EXPECT_EQ(mTime(new_year_2008 - 1.0).get_year(0.001), 2007);
    EXPECT_EQ(mTime(new_year_2008).get_day_of_year(), 1);
}

TEST(M_Time, WeekSplitStaysInsideItsWeekAndNonNumbersCountAsTheEpoch) {
    // The values just below a week boundary must not round up to a second of week equal to W; the
    // range is half open, and week and second must still add up to the input.
    for (double gps : {W - 1e-7, 1459 * W - 1e-6, 1459 * W, 2048 * W + 0.5}) {
        const mTime t(gps);
        EXPECT_GE(t.Gps_Second_Of_Week(), 0.0) << gps;
        EXPECT_LT(t.Gps_Second_Of_Week(), W) << gps;
        EXPECT_NEAR(t.Gps_Week() * W + t.Gps_Second_Of_Week(), gps, 1e-6);
    }
    // NaN and 1e300 have no calendar date, so both read as the epoch year instead of overflowing
    // an integer conversion.
    EXPECT_EQ(mTime(std::nan("")).Gps_Week(), 0);
    EXPECT_EQ(mTime(std::nan("")).get_year(), 1980);
    EXPECT_EQ(mTime(1e300).get_year(), 1980);
    EXPECT_TRUE(mTime::Is_Leap_Year(2000));
    // 1900 divides by 100 but not by 400, so it is a common year, unlike 2000.
    EXPECT_FALSE(mTime::Is_Leap_Year(1900));
    EXPECT_TRUE(mTime::Is_Leap_Year(2008));
}

}  // namespace
