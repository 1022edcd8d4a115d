// The one GPS calendar: civil dates (proleptic Gregorian, on <chrono>) of day
// counts, and the GPS-UTC leap seconds in force at a GPS time. GPS time runs
// from its origin, 1980-01-06 00:00:00, without leap seconds; a date here is
// a date of that time scale.
#pragma once

#include <cstdint>

namespace civil_calendar {

// 1980-01-06 counted in days from 1970-01-01.
inline constexpr std::int64_t GPS_ORIGIN_DAYS = 3657;

struct Civil_Date {
    std::int64_t year = 1970;
    int month = 1, day = 1;
    int day_of_year = 1;  // 1 = 1 January
};

// Days from 1970-01-01 to year-month-day. The month must be 1 to 12 (others
// are brought into that range); the day may run past the end of the month
// or lie before its start (day 0 is the last of the month before), so that
// (year, 1, day of year) is a date too.
std::int64_t Days_Of(std::int64_t year, int month, int day);
// The civil date of a day count from 1970-01-01.
Civil_Date Date_Of(std::int64_t days);
// Whether year-month-day names a real day (2024-02-29 does, 2023-02-29 not).
bool Is_Real_Date(std::int64_t year, int month, int day);
bool Is_Leap_Year(std::int64_t year);

// GPS-UTC in seconds at a GPS time (seconds since the GPS origin): 0 before
// the first leap second, 18 since 2017-01-01.
int Leap_Seconds_At(double gps_seconds);

}  // namespace civil_calendar
