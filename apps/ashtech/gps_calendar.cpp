#include "gps_calendar.h"

#include <cmath>
#include <cstdio>

namespace gps_calendar {

namespace {
constexpr long GPS_ORIGIN_DAYS = 3657;  // 1980-01-06 from 1970-01-01
}

long Days_From_Civil(int y, int m, int d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Civil_From_Days(long z, int& year, int& month, int& day) {
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

std::optional<int> Parse_Week_Reference(const std::string& text) {
    int y, m, d;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
        if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1980) return std::nullopt;
        long days = Days_From_Civil(y, m, d) - GPS_ORIGIN_DAYS;
        if (days < 0) return std::nullopt;
        return static_cast<int>(days / 7);
    }
    int week;
    if (std::sscanf(text.c_str(), "%d%c", &week, &tail) == 1 && week >= 0 && week <= 65535)
        return week;
    return std::nullopt;
}

int Week_Of_Unix_Time(std::time_t t) {
    long days = static_cast<long>(t / 86400) - GPS_ORIGIN_DAYS;
    return days < 0 ? 0 : static_cast<int>(days / 7);
}

void Year_And_Day(double gps_seconds, int& year, int& day_of_year) {
    long days = static_cast<long>(std::floor(gps_seconds / 86400.0)) + GPS_ORIGIN_DAYS;
    int month, day;
    Civil_From_Days(days, year, month, day);
    day_of_year = static_cast<int>(days - Days_From_Civil(year, 1, 1) + 1);
}

}  // namespace gps_calendar
