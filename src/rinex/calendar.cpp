#include "rinex/calendar.h"

#include <cmath>

namespace rinex {

namespace {

// Days from 1970-01-01 to the GPS origin, 1980-01-06.
constexpr int64_t GPS_ORIGIN_DAYS = 3657;

// Civil date of a count of days since 1970-01-01 (proleptic Gregorian).
void Date_Of_Days(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t Days_Of_Date(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

Civil_Time Civil_Of(int week, double seconds_of_week) {
    const double whole = std::floor(seconds_of_week);
    int64_t s = static_cast<int64_t>(week) * WEEK_SECONDS + static_cast<int64_t>(whole);
    Civil_Time t = Civil_Of(s);
    t.second += seconds_of_week - whole;
    return t;
}

Civil_Time Civil_Of(int64_t gps_seconds) {
    int64_t days = gps_seconds / DAY_SECONDS;
    int64_t rest = gps_seconds % DAY_SECONDS;
    if (rest < 0) {
        rest += DAY_SECONDS;
        --days;
    }
    Civil_Time t;
    Date_Of_Days(days + GPS_ORIGIN_DAYS, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<double>(rest % 60);
    t.day_of_year = static_cast<int>(days + GPS_ORIGIN_DAYS - Days_Of_Date(t.year, 1, 1)) + 1;
    return t;
}

int64_t Gps_Seconds_Of(int year, int month, int day, int hour, int minute, int second) {
    return (Days_Of_Date(year, month, day) - GPS_ORIGIN_DAYS) * DAY_SECONDS + hour * 3600 +
           minute * 60 + second;
}

}  // namespace rinex
