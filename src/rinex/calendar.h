// GPS time as the calendar of RINEX lines and file names.
#pragma once

#include <cstdint>

namespace rinex {

constexpr int64_t WEEK_SECONDS = 604800;
constexpr int64_t DAY_SECONDS = 86400;

struct Civil_Time {
    int year = 1980, month = 1, day = 6, hour = 0, minute = 0;
    double second = 0.0;  // with its fraction
    int day_of_year = 6;
};

// The calendar of a GPS time given as week and seconds of that week (the
// seconds may lie outside the week).
Civil_Time Civil_Of(int week, double seconds_of_week);
// The calendar of whole GPS seconds since the GPS origin.
Civil_Time Civil_Of(int64_t gps_seconds);
// A week and second of week as whole GPS seconds and the fraction, to the
// 0.1 microsecond that epoch lines show.
void Split_Time(int week, double seconds_of_week, int64_t& whole, double& fraction);
// Whole GPS seconds of a calendar time (for the time window of the command line).
int64_t Gps_Seconds_Of(int year, int month, int day, int hour, int minute, int second);

}  // namespace rinex
