// Dates worked out by hand, and std::chrono as the second, independent
// calendar, for the tests of every piece that turns GPS time into dates.
// GPS time runs from 1980-01-06 00:00:00 without leap seconds.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace calendar_reference {

// Days of a date from the GPS origin.
struct Boundary_Date {
    int year, month, day;
    int day_of_year;
    int64_t gps_days;  // week = gps_days / 7, day of week (0 = Sunday) = gps_days % 7
    const char* why;
};
inline constexpr Boundary_Date BOUNDARY_DATES[] = {
    {1980, 1, 6, 6, 0, "the GPS origin, week 0"},
    {1980, 12, 31, 366, 360, "end of the first (leap) year"},
    {1999, 8, 22, 234, 7168, "week 1024, the first 10-bit roll-over"},
    {2000, 2, 29, 60, 7359, "leap day of a year divisible by 400"},
    {2000, 3, 1, 61, 7360, "the day after it"},
    {2007, 12, 26, 360, 10216, "the samples' day, week 1459"},
    {2019, 4, 7, 97, 14336, "week 2048, the second roll-over"},
    {2100, 2, 28, 59, 43883, "2100 is no leap year"},
    {2100, 3, 1, 60, 43884, "the day after 2100-02-28"},
};

// GPS-UTC steps: from the UTC midnight starting the day (year, month, 1),
// which is GPS second gps_seconds, GPS-UTC is leap; at 23:59:59 UTC of the
// day before (two GPS seconds earlier) it was leap - 1.
struct Leap_Instant {
    int year, month, leap;
    int64_t gps_seconds;
};
inline constexpr Leap_Instant LEAP_INSTANTS[] = {
    {1981, 7, 1, 46828801},    {1982, 7, 2, 78364802},    {1983, 7, 3, 109900803},
    {1985, 7, 4, 173059204},   {1988, 1, 5, 252028805},   {1990, 1, 6, 315187206},
    {1991, 1, 7, 346723207},   {1992, 7, 8, 393984008},   {1993, 7, 9, 425520009},
    {1994, 7, 10, 457056010},  {1996, 1, 11, 504489611},  {1997, 7, 12, 551750412},
    {1999, 1, 13, 599184013},  {2006, 1, 14, 820108814},  {2009, 1, 15, 914803215},
    {2012, 7, 16, 1025136016}, {2015, 7, 17, 1119744017}, {2017, 1, 18, 1167264018},
};

inline constexpr std::chrono::sys_days GPS_ORIGIN{std::chrono::year{1980} / 1 / 6};

// Days from the GPS origin by std::chrono.
inline int64_t Chrono_Gps_Days(int year, int month, int day) {
    using namespace std::chrono;
    return (sys_days{std::chrono::year{year} / month / day} - GPS_ORIGIN).count();
}

// "2007-12-26T02:27:31.000Z" of GPS seconds, by std::chrono, to the millisecond.
inline std::string Chrono_Iso(double gps_seconds) {
    using namespace std::chrono;
    const sys_time<milliseconds> t = GPS_ORIGIN + milliseconds(std::llround(gps_seconds * 1000.0));
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{t - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

// GPS seconds of "YYYY-MM-DDTHH:MM:SS[.fff][Z]", by std::chrono.
inline std::optional<double> Chrono_Gps_Seconds(const std::string& iso) {
    int y, mo, d, h, mi;
    double s;
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month(mo),
                                           std::chrono::day(d)};
    if (!date.ok()) return std::nullopt;
    return static_cast<double>(Chrono_Gps_Days(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
}

}  // namespace calendar_reference
