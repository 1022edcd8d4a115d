#include "qc/calendar.h"

#include <cmath>
#include <cstdio>

namespace qc {

namespace {
// Days from 1970-01-01 to the GPS origin, 1980-01-06.
constexpr long GPS_ORIGIN_DAYS = 3657;

// The civil date of a day count from 1970-01-01 (proleptic Gregorian).
void Civil_From_Days(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
}  // namespace

Calendar_Time Calendar_Of(double gps_seconds) {
    Calendar_Time c;
    if (!std::isfinite(gps_seconds) || gps_seconds < 0 || gps_seconds > 1e11) return c;
    const double rounded = std::floor(gps_seconds * 1000.0 + 0.5) / 1000.0;
    const long days = static_cast<long>(rounded / 86400.0);
    double in_day = rounded - days * 86400.0;
    Civil_From_Days(days + GPS_ORIGIN_DAYS, c.year, c.month, c.day);
    c.hour = static_cast<int>(in_day / 3600.0);
    in_day -= c.hour * 3600.0;
    c.minute = static_cast<int>(in_day / 60.0);
    c.second = in_day - c.minute * 60.0;
    return c;
}

std::string Iso_Time(double gps_seconds) {
    const Calendar_Time c = Calendar_Of(gps_seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, static_cast<int>(c.second));
    return text;
}

std::string Clock_Time(double gps_seconds) {
    const Calendar_Time c = Calendar_Of(gps_seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
    return text;
}

}  // namespace qc
