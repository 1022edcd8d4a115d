#include "rinex/calendar.h"

#include <cmath>

#include "platform/kernel/m_time.h"

namespace rinex {

Civil_Time Civil_Of(int week, double seconds_of_week) {
    const double whole = std::floor(seconds_of_week);
    int64_t s = static_cast<int64_t>(week) * WEEK_SECONDS + static_cast<int64_t>(whole);
    Civil_Time t = Civil_Of(s);
    t.second += seconds_of_week - whole;
    return t;
}

Civil_Time Civil_Of(int64_t gps_seconds) {
    int64_t rest = gps_seconds % DAY_SECONDS;
    if (rest < 0) rest += DAY_SECONDS;
    const mTime day(static_cast<double>(gps_seconds - rest));
    Civil_Time t;
    day.get_date(0.0, t.year, t.month, t.day);
    t.day_of_year = day.get_day_of_year();
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<double>(rest % 60);
    return t;
}

int64_t Gps_Seconds_Of(int year, int month, int day, int hour, int minute, int second) {
    static const int BEFORE_MONTH[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int m = month < 1 ? 1 : month > 12 ? 12 : month;
    const int day_of_year =
        BEFORE_MONTH[m - 1] + day + (m > 2 && mTime::Is_Leap_Year(year) ? 1 : 0);
    const mTime t(year, day_of_year, hour, minute, second);
    return static_cast<int64_t>(std::llround(t.Gps_Seconds()));
}

void Split_Time(int week, double sow, int64_t& whole, double& fraction) {
    constexpr long long TICKS = 10000000;
    const long long ticks = std::llround(sow * TICKS);
    long long s = ticks / TICKS;
    long long rest = ticks % TICKS;
    if (rest < 0) {
        rest += TICKS;
        --s;
    }
    whole = static_cast<int64_t>(week) * WEEK_SECONDS + s;
    fraction = static_cast<double>(rest) / TICKS;
}

}  // namespace rinex
