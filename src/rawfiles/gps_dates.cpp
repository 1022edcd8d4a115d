/*
 * Turns dates, two-digit years and 10-bit weeks into full GPS days, years and weeks, with day
 * counts and leap seconds taken from civil_calendar.
 */
#include "rawfiles/gps_dates.h"

#include "types/gps_calendar.h"

namespace rawfiles {

long Gps_Day_Of_Date(int year, int day_of_year) {
    return static_cast<long>(civil_calendar::Days_Of(year, 1, day_of_year) -
                             civil_calendar::GPS_ORIGIN_DAYS);
}

int Gps_Week_Of_Date(int year, int day_of_year) {
    const long days = Gps_Day_Of_Date(year, day_of_year);
    // Division rounds toward zero, so without the test day -3 would pass as week 0.
    return days < 0 ? -1 : static_cast<int>(days / 7);
}

int Full_Year(int two_digits) {
    return two_digits >= 80 ? 1900 + two_digits : 2000 + two_digits;
}

int Nearest_Week(unsigned week, int reference) {
    if (reference < 0) return static_cast<int>(week);
    long candidate = reference - reference % 1024 + static_cast<long>(week % 1024);
    if (candidate - reference > 512) candidate -= 1024;
    // Week 1 near reference 1023 starts as 1, lies 1022 behind and becomes 1025.
    if (reference - candidate > 512) candidate += 1024;
    if (candidate < 0) candidate += 1024;
    return static_cast<int>(candidate);
}

int Leap_Seconds_At(double gps_seconds) {
    return civil_calendar::Leap_Seconds_At(gps_seconds);
}

}  // namespace rawfiles
