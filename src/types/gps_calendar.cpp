/*
 * Converts between dates and day numbers counted from 1 January 1970, tests years and dates, and
 * gives the GPS-UTC difference. Whole 400-year eras are split off first, <chrono> works on the
 * remainder, and the eras are added back.
 */
#include "types/gps_calendar.h"

#include <chrono>

namespace civil_calendar {

namespace {

using namespace std::chrono;

// The Gregorian calendar repeats every 400 years of 146097 days; <chrono>'s
// years reach only ±32767, so the era is taken apart first.
constexpr std::int64_t ERA_DAYS = 146097;
constexpr std::int64_t ERA_YEARS = 400;

// Rounds towards minus infinity, so remainders stay non-negative for a positive divisor: -1 by 400
// gives -1, leaving 399.
std::int64_t Floor_Div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// GPS-UTC from the first day (UTC) on which it holds.
struct Leap_Step {
    int year, month, seconds;
};
// Keep the rows in date order with running totals, because Leap_Seconds_At takes the last row
// reached.
constexpr Leap_Step LEAP_STEPS[] = {
    {1981, 7, 1},  {1982, 7, 2},  {1983, 7, 3},  {1985, 7, 4},  {1988, 1, 5},  {1990, 1, 6},
    {1991, 1, 7},  {1992, 7, 8},  {1993, 7, 9},  {1994, 7, 10}, {1996, 1, 11}, {1997, 7, 12},
    {1999, 1, 13}, {2006, 1, 14}, {2009, 1, 15}, {2012, 7, 16}, {2015, 7, 17}, {2017, 1, 18},
};

}  // namespace

// Months outside 1 to 12 carry into the year: month 14 of 2023 is February 2024. Days are a plain
// offset, so day 0 is the last day of the month before.
std::int64_t Days_Of(std::int64_t year, int month, int day) {
    const std::int64_t months = static_cast<std::int64_t>(month) - 1;
    year += Floor_Div(months, 12);
    const int m = static_cast<int>(months - Floor_Div(months, 12) * 12) + 1;
    const std::int64_t era = Floor_Div(year - 1970, ERA_YEARS);
    const int y = static_cast<int>(year - era * ERA_YEARS);  // 1970 to 2369
    const sys_days first{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} / 1};
    return era * ERA_DAYS + first.time_since_epoch().count() + (static_cast<std::int64_t>(day) - 1);
}

// Day -1 falls in era -1 with remainder 146096, which is 31 December 2369; taking off 400 years
// gives 1969.
Civil_Date Date_Of(std::int64_t days) {
    const std::int64_t era = Floor_Div(days, ERA_DAYS);
    const sys_days in_era{std::chrono::days{static_cast<int>(days - era * ERA_DAYS)}};
    const year_month_day date{in_era};
    const sys_days new_year{date.year() / January / 1};
    Civil_Date civil;
    civil.year = static_cast<int>(date.year()) + era * ERA_YEARS;
    civil.month = static_cast<int>(static_cast<unsigned>(date.month()));
    civil.day = static_cast<int>(static_cast<unsigned>(date.day()));
    civil.day_of_year = static_cast<int>((in_era - new_year).count()) + 1;
    return civil;
}

// Adding 2000, a multiple of 400, keeps the leap pattern: 1900 becomes 2300, also a common year.
bool Is_Leap_Year(std::int64_t year) {
    const std::int64_t in_era = year - Floor_Div(year, ERA_YEARS) * ERA_YEARS;
    return std::chrono::year{static_cast<int>(in_era) + 2000}.is_leap();
}

bool Is_Real_Date(std::int64_t year, int month, int day) {
    // Checked first because <chrono> does not preserve months or days beyond 255.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    const std::int64_t in_era = year - Floor_Div(year, ERA_YEARS) * ERA_YEARS;
    const year_month_day date{std::chrono::year{static_cast<int>(in_era) + 2000},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    return date.ok();
}

// Before the first step the answer is 0. That step, 542 days after the origin, starts at 46828800;
// the second, at day 907, starts at 78364801, one leap second later than its plain day count.
int Leap_Seconds_At(double gps_seconds) {
    int leap = 0;
    for (const Leap_Step& step : LEAP_STEPS) {
        // The step's UTC midnight on the GPS scale, with the seconds before it.
        const double at =
            static_cast<double>(Days_Of(step.year, step.month, 1) - GPS_ORIGIN_DAYS) * 86400.0 +
            (step.seconds - 1);
        if (gps_seconds >= at) leap = step.seconds;
    }
    return leap;
}

}  // namespace civil_calendar
