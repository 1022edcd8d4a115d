// The GPS calendar against dates worked out by hand and against
// std::chrono: the GPS origin, the 10-bit week roll-overs, leap days and the
// year 2100, and every leap second.
#include "types/gps_calendar.h"

#include <gtest/gtest.h>

#include "platform/kernel/m_time.h"
#include "support/calendar_reference.h"

namespace {

using calendar_reference::BOUNDARY_DATES;
using civil_calendar::GPS_ORIGIN_DAYS;

TEST(Gps_Calendar, BoundaryDatesAgainstHandValuesAndChrono) {
    for (const auto& b : BOUNDARY_DATES) {
        SCOPED_TRACE(b.why);
        EXPECT_EQ(calendar_reference::Chrono_Gps_Days(b.year, b.month, b.day), b.gps_days)
            << "the hand value";
        EXPECT_EQ(civil_calendar::Days_Of(b.year, b.month, b.day) - GPS_ORIGIN_DAYS, b.gps_days);
        EXPECT_EQ(civil_calendar::Days_Of(b.year, 1, b.day_of_year) - GPS_ORIGIN_DAYS, b.gps_days);
        const civil_calendar::Civil_Date date =
            civil_calendar::Date_Of(b.gps_days + GPS_ORIGIN_DAYS);
        EXPECT_EQ(date.year, b.year);
        EXPECT_EQ(date.month, b.month);
        EXPECT_EQ(date.day, b.day);
        EXPECT_EQ(date.day_of_year, b.day_of_year);

        // The kernel's calendar: the week and second of week, and back.
        const mTime t(b.year, b.day_of_year, 12, 0, 0.5);
        EXPECT_EQ(t.Gps_Week(), b.gps_days / 7);
        EXPECT_EQ(t.Gps_Second_Of_Week(), (b.gps_days % 7) * 86400.0 + 43200.5);
        int year, month, day;
        t.get_date(0.0, year, month, day);
        EXPECT_EQ(year * 10000 + month * 100 + day, b.year * 10000 + b.month * 100 + b.day);
        EXPECT_EQ(t.get_day_of_year(), b.day_of_year);
        // The last second of the day before belongs to the day before.
        const mTime before(static_cast<double>(b.gps_days) * 86400.0 - 1.0);
        if (b.gps_days > 0) {
            before.get_date(0.0, year, month, day);
            const std::chrono::year_month_day chrono_before{calendar_reference::GPS_ORIGIN +
                                                            std::chrono::days(b.gps_days - 1)};
            EXPECT_EQ(year, int(chrono_before.year()));
            EXPECT_EQ(month, int(unsigned(chrono_before.month())));
            EXPECT_EQ(day, int(unsigned(chrono_before.day())));
        }
    }
}

TEST(Gps_Calendar, DaysCarryOverMonthsYearsAndEras) {
    using calendar_reference::Chrono_Gps_Days;
    const struct {
        int year, month, day;
        int64_t gps_days;  // by std::chrono
    } cases[] = {
        {2023, 1, 366, Chrono_Gps_Days(2024, 1, 1)},    // day 366 of a common year
        {2024, 1, 0, Chrono_Gps_Days(2023, 12, 31)},    // day 0
        {2024, 2, 30, Chrono_Gps_Days(2024, 3, 1)},     // past the end of February
        {2024, 13, 1, Chrono_Gps_Days(2025, 1, 1)},     // month 13
        {2024, 0, 1, Chrono_Gps_Days(2023, 12, 1)},     // month 0
        {1979, 12, 31, -6},                             // before the origin
        {9999, 12, 31, Chrono_Gps_Days(9999, 12, 31)},  // the last year a date field takes
    };
    for (const auto& c : cases)
        EXPECT_EQ(civil_calendar::Days_Of(c.year, c.month, c.day) - GPS_ORIGIN_DAYS, c.gps_days)
            << c.year << "-" << c.month << "-" << c.day;
    // Beyond the years std::chrono holds the calendar repeats every 400 years.
    EXPECT_EQ(civil_calendar::Days_Of(1002000, 3, 1) - civil_calendar::Days_Of(2000, 3, 1),
              2500 * 146097);
    const civil_calendar::Civil_Date far =
        civil_calendar::Date_Of(civil_calendar::Days_Of(1002000, 2, 29));
    EXPECT_EQ(far.year, 1002000);
    EXPECT_EQ(far.month, 2);
    EXPECT_EQ(far.day, 29);
    EXPECT_EQ(far.day_of_year, 60);
}

TEST(Gps_Calendar, RealDatesAndLeapYears) {
    EXPECT_TRUE(civil_calendar::Is_Real_Date(2024, 2, 29));
    EXPECT_TRUE(civil_calendar::Is_Real_Date(2000, 2, 29));
    EXPECT_FALSE(civil_calendar::Is_Real_Date(1900, 2, 29));
    EXPECT_FALSE(civil_calendar::Is_Real_Date(2100, 2, 29));
    EXPECT_FALSE(civil_calendar::Is_Real_Date(2023, 4, 31));
    EXPECT_FALSE(civil_calendar::Is_Real_Date(2023, 13, 1));
    EXPECT_FALSE(civil_calendar::Is_Real_Date(2023, 1, 0));
    EXPECT_TRUE(civil_calendar::Is_Leap_Year(2000));
    EXPECT_FALSE(civil_calendar::Is_Leap_Year(2100));
    EXPECT_TRUE(civil_calendar::Is_Leap_Year(2008));
    EXPECT_FALSE(civil_calendar::Is_Leap_Year(2007));
}

TEST(Gps_Calendar, LeapSecondsChangeAtEachUtcMidnight) {
    EXPECT_EQ(civil_calendar::Leap_Seconds_At(0.0), 0);
    EXPECT_EQ(civil_calendar::Leap_Seconds_At(46828799.0), 0);
    for (const auto& step : calendar_reference::LEAP_INSTANTS) {
        SCOPED_TRACE(std::to_string(step.year) + "-" + std::to_string(step.month));
        // The hand value: that UTC midnight on the GPS scale.
        EXPECT_EQ(calendar_reference::Chrono_Gps_Days(step.year, step.month, 1) * 86400 + step.leap,
                  step.gps_seconds);
        EXPECT_EQ(civil_calendar::Leap_Seconds_At(double(step.gps_seconds)), step.leap);
        EXPECT_EQ(civil_calendar::Leap_Seconds_At(double(step.gps_seconds - 2)), step.leap - 1);
    }
    EXPECT_EQ(civil_calendar::Leap_Seconds_At(1e10), 18);
}

}  // namespace
