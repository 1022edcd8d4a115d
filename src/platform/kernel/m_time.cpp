/*
 * Converts between GPS seconds and calendar or week terms. The constructor reduces a date to one
 * count of seconds, and the date and week queries derive their answers from it afresh, so they can
 * be called in any order. Dates go through Day_Number, whose count from the GPS epoch is shifted
 * by GPS_ORIGIN_DAYS into the calendar's own day count.
 */
#include "platform/kernel/m_time.h"

#include <cmath>

#include "types/gps_calendar.h"

namespace {

using civil_calendar::GPS_ORIGIN_DAYS;

// Instants beyond some ten million years, and non-numbers, count as the GPS
// epoch: no conversion below may overflow.
constexpr double MAX_WEEKS = 5e8;

}  // namespace

mTime::mTime(int year, int day_of_year, int hour, int minute, double seconds) {
    const int64_t days = civil_calendar::Days_Of(year, 1, day_of_year) - GPS_ORIGIN_DAYS;
    gps_seconds_ =
        static_cast<double>(days) * SECONDS_PER_DAY + hour * 3600.0 + minute * 60.0 + seconds;
}

long mTime::Gps_Week() const {
    // The quotient is corrected where its rounding put the instant outside
    // the week found.
    double week = std::floor(gps_seconds_ / SECONDS_PER_WEEK);
    if (gps_seconds_ - week * SECONDS_PER_WEEK >= SECONDS_PER_WEEK) week += 1.0;
    if (gps_seconds_ - week * SECONDS_PER_WEEK < 0.0) week -= 1.0;
    // Negated so that a NaN, which fails every ordered comparison, also gives 0 and never reaches
    // the cast.
    if (!(std::fabs(week) < MAX_WEEKS)) return 0;
    return static_cast<long>(week);
}

// One second before the epoch, Gps_Week gives -1 and the result is -1 + 604800 = 604799.
double mTime::Gps_Second_Of_Week() const {
    return gps_seconds_ - static_cast<double>(Gps_Week()) * SECONDS_PER_WEEK;
}

int64_t mTime::Day_Number(double margin) const {
    // Rounds down, not towards zero: -1 s belongs to day -1.
    const double day = std::floor((gps_seconds_ + margin) / SECONDS_PER_DAY);
    if (!(std::fabs(day) < MAX_WEEKS * 7)) return 0;
    return static_cast<int64_t>(day);
}

void mTime::get_date(double margin, int& year, int& month, int& day) const {
    const civil_calendar::Civil_Date date =
        civil_calendar::Date_Of(Day_Number(margin) + GPS_ORIGIN_DAYS);
    year = static_cast<int>(date.year);
    month = date.month;
    day = date.day;
}

int mTime::get_year(double margin) const {
    int year, month, day;
    get_date(margin, year, month, day);
    return year;
}

int mTime::get_day_of_year(double margin) const {
    return civil_calendar::Date_Of(Day_Number(margin) + GPS_ORIGIN_DAYS).day_of_year;
}

bool mTime::Is_Leap_Year(int year) {
    return civil_calendar::Is_Leap_Year(year);
}
