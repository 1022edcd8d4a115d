/*
 * Converts between calendar dates, GPS weeks and a count of GPS seconds. Dates pass through whole
 * day numbers: the constructor turns year and day into days since the GPS epoch, and the date
 * getters round the seconds down to a day and convert that back. The two helpers count days from
 * 1970, and GPS_EPOCH_DAYS shifts between the two origins.
 */
#include "platform/kernel/m_time.h"

#include <cmath>

namespace {

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar
// (month 1 to 12; day may run past the month).
int64_t Days_From_Civil(int64_t y, int64_t m, int64_t d) {
    // January and February count to the year before, which puts a leap day at the end of the
    // shifted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months run from March as 0, and the quotient is the days before the month: for April, 155 /
    // 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Civil_From_Days(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    // Integer division truncates toward zero, so negative values are shifted first to round down:
    // -1 gives era -1, not 0.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

const int64_t GPS_EPOCH_DAYS = Days_From_Civil(1980, 1, 6);

// Instants beyond some ten million years, and non-numbers, count as the GPS
// epoch: no conversion below may overflow.
constexpr double MAX_WEEKS = 5e8;

}  // namespace

mTime::mTime(int year, int day_of_year, int hour, int minute, double seconds) {
    const int64_t days = Days_From_Civil(year, 1, 1) + (int64_t{day_of_year} - 1) - GPS_EPOCH_DAYS;
    gps_seconds_ =
        static_cast<double>(days) * SECONDS_PER_DAY + hour * 3600.0 + minute * 60.0 + seconds;
}

long mTime::Gps_Week() const {
    // The quotient is corrected where its rounding put the instant outside
    // the week found.
    double week = std::floor(gps_seconds_ / SECONDS_PER_WEEK);
    if (gps_seconds_ - week * SECONDS_PER_WEEK >= SECONDS_PER_WEEK) week += 1.0;
    if (gps_seconds_ - week * SECONDS_PER_WEEK < 0.0) week -= 1.0;
    // The negated comparison also catches a NaN, which a plain >= would let through to the cast.
    if (!(std::fabs(week) < MAX_WEEKS)) return 0;
    return static_cast<long>(week);
}

// Before the epoch the week is negative and the second is not: -1 s gives week -1, second 604799.
double mTime::Gps_Second_Of_Week() const {
    return gps_seconds_ - static_cast<double>(Gps_Week()) * SECONDS_PER_WEEK;
}

int64_t mTime::Day_Number(double margin) const {
    const double day = std::floor((gps_seconds_ + margin) / SECONDS_PER_DAY);
    if (!(std::fabs(day) < MAX_WEEKS * 7)) return 0;
    return static_cast<int64_t>(day);
}

void mTime::get_date(double margin, int& year, int& month, int& day) const {
    int64_t y;
    Civil_From_Days(Day_Number(margin) + GPS_EPOCH_DAYS, y, month, day);
    year = static_cast<int>(y);
}

int mTime::get_year(double margin) const {
    int year, month, day;
    get_date(margin, year, month, day);
    return year;
}

int mTime::get_day_of_year(double margin) const {
    const int year = get_year(margin);
    // For 6 January 1980: 0 + 3657 - 3652 + 1 = 6.
    return static_cast<int>(Day_Number(margin) + GPS_EPOCH_DAYS - Days_From_Civil(year, 1, 1) + 1);
}

bool mTime::Is_Leap_Year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
