#include "rawfiles/gps_dates.h"

namespace rawfiles {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long Days_From_Civil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

const long GPS_EPOCH_DAYS = Days_From_Civil(1980, 1, 6);

// GPS-UTC from the first day (year, month) on which it holds.
struct Leap_Step {
    int year, month, seconds;
};
constexpr Leap_Step LEAP_STEPS[] = {
    {1981, 7, 1},  {1982, 7, 2},  {1983, 7, 3},  {1985, 7, 4},  {1988, 1, 5},  {1990, 1, 6},
    {1991, 1, 7},  {1992, 7, 8},  {1993, 7, 9},  {1994, 7, 10}, {1996, 1, 11}, {1997, 7, 12},
    {1999, 1, 13}, {2006, 1, 14}, {2009, 1, 15}, {2012, 7, 16}, {2015, 7, 17}, {2017, 1, 18},
};

}  // namespace

long Gps_Day_Of_Date(int year, int day_of_year) {
    return Days_From_Civil(year, 1, 1) + day_of_year - 1 - GPS_EPOCH_DAYS;
}

int Gps_Week_Of_Date(int year, int day_of_year) {
    const long days = Gps_Day_Of_Date(year, day_of_year);
    return days < 0 ? -1 : static_cast<int>(days / 7);
}

int Full_Year(int two_digits) {
    return two_digits >= 80 ? 1900 + two_digits : 2000 + two_digits;
}

int Nearest_Week(unsigned week, int reference) {
    if (reference < 0) return static_cast<int>(week);
    long candidate = reference - reference % 1024 + static_cast<long>(week % 1024);
    if (candidate - reference > 512) candidate -= 1024;
    if (reference - candidate > 512) candidate += 1024;
    if (candidate < 0) candidate += 1024;
    return static_cast<int>(candidate);
}

int Leap_Seconds_At(double gps_seconds) {
    int leap = 0;
    for (const Leap_Step& step : LEAP_STEPS) {
        // The step's UTC midnight on the GPS scale, with the seconds before it.
        const double at = (Days_From_Civil(step.year, step.month, 1) - GPS_EPOCH_DAYS) * 86400.0 +
                          (step.seconds - 1);
        if (gps_seconds >= at) leap = step.seconds;
    }
    return leap;
}

}  // namespace rawfiles
