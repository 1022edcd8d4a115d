/*
 * Splits GPS seconds into a date and a time of day, counting days from the GPS origin. Both text
 * functions go through Calendar_Of, so they share its rounding and its fallback.
 */
#include "qc/calendar.h"

#include <cmath>
#include <cstdio>

#include "types/gps_calendar.h"

namespace qc {

Calendar_Time Calendar_Of(double gps_seconds) {
    Calendar_Time c;
    // NaN, negative and huge times give the defaults, which read as 1980-01-06 00:00.
    if (!std::isfinite(gps_seconds) || gps_seconds < 0 || gps_seconds > 1e11) return c;
    // Rounding before the split lets the carry reach minute, hour and day: 59.9996 becomes 60 and
    // gives 00:01:00, not a second of 60.
    const double rounded = std::floor(gps_seconds * 1000.0 + 0.5) / 1000.0;
    const double days = std::floor(rounded / 86400.0);
    double in_day = rounded - days * 86400.0;
    const civil_calendar::Civil_Date date =
        civil_calendar::Date_Of(static_cast<int64_t>(days) + civil_calendar::GPS_ORIGIN_DAYS);
    c.year = static_cast<int>(date.year);
    c.month = date.month;
    c.day = date.day;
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
