/*
 * Converts between GPS week and seconds, whole GPS seconds and calendar dates, leaving the date
 * arithmetic to civil_calendar and keeping times before the origin valid.
 */
#include "rinex/calendar.h"

#include <cmath>

#include "types/gps_calendar.h"

namespace rinex {

Civil_Time Civil_Of(int week, double seconds_of_week) {
    // Floor keeps the fraction positive: -0.25 gives second -1 and 0.75.
    const double whole = std::floor(seconds_of_week);
    int64_t s = static_cast<int64_t>(week) * WEEK_SECONDS + static_cast<int64_t>(whole);
    Civil_Time t = Civil_Of(s);
    t.second += seconds_of_week - whole;
    return t;
}

Civil_Time Civil_Of(int64_t gps_seconds) {
    int64_t rest = gps_seconds % DAY_SECONDS;
    // The remainder takes the dividend's sign; -1 must become 86399 of the day before.
    if (rest < 0) rest += DAY_SECONDS;
    const civil_calendar::Civil_Date date = civil_calendar::Date_Of(
        (gps_seconds - rest) / DAY_SECONDS + civil_calendar::GPS_ORIGIN_DAYS);
    Civil_Time t;
    t.year = static_cast<int>(date.year);
    t.month = date.month;
    t.day = date.day;
    t.day_of_year = date.day_of_year;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<double>(rest % 60);
    return t;
}

int64_t Gps_Seconds_Of(int year, int month, int day, int hour, int minute, int second) {
    // Only the month is clamped; hour 24 simply carries into the next day.
    const int m = month < 1 ? 1 : month > 12 ? 12 : month;
    const int64_t days = civil_calendar::Days_Of(year, m, day) - civil_calendar::GPS_ORIGIN_DAYS;
    return days * DAY_SECONDS + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

void Split_Time(int week, double sow, int64_t& whole, double& fraction) {
    constexpr long long TICKS = 10000000;
    // Rounding before splitting lets 59.99999996 carry to 60 and fraction 0.
    const long long ticks = std::llround(sow * TICKS);
    long long s = ticks / TICKS;
    long long rest = ticks % TICKS;
    // For -0.5 this gives second -1 and fraction 0.5.
    if (rest < 0) {
        rest += TICKS;
        --s;
    }
    whole = static_cast<int64_t>(week) * WEEK_SECONDS + s;
    fraction = static_cast<double>(rest) / TICKS;
}

}  // namespace rinex
