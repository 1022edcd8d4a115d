/*
 * Turns command-line text into GPS weeks or seconds, and GPS seconds back into dates. Dates pass
 * through one day count from 1970-01-01, supplied by civil_calendar, with the GPS origin
 * subtracted on the way in and added on the way out. The parsers build on small helpers that
 * accept a whole piece of text or give nothing, so one bad part refuses the whole argument. No
 * state is kept between calls.
 */
#include "gps_calendar.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "types/gps_calendar.h"

namespace gps_calendar {

namespace {
constexpr long GPS_ORIGIN_DAYS = civil_calendar::GPS_ORIGIN_DAYS;
constexpr double WEEK_SECONDS = 604800.0;

// The whole text as a number, nothing else.
template <typename T>
std::optional<T> Number(std::string_view text) {
    // from_chars takes no leading space or plus sign and stops at the first character it cannot
    // use: for 12x the end check fails and nothing is returned. A value too large for T fails
    // through ec.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "YYYY-MM-DD" at the start of text: the day count from 1970-01-01.
std::optional<long> Date_Days(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto y = Number<int>(text.substr(0, 4));
    auto m = Number<int>(text.substr(5, 2));
    auto d = Number<int>(text.substr(8, 2));
    if (!y || !m || !d || !Is_Real_Date(*y, *m, *d)) return std::nullopt;
    return Days_From_Civil(*y, *m, *d);
}

// "HH:MM" or "HH:MM:SS[.fff]" as seconds of the day.
std::optional<double> Clock_Seconds(std::string_view text) {
    // Either 5 characters or at least 8: lengths 6 and 7, such as 02:27:3, would leave the seconds
    // incomplete.
    if (text.size() < 5 || text[2] != ':' ||
        (text.size() > 5 && (text.size() < 8 || text[5] != ':')))
        return std::nullopt;
    auto h = Number<int>(text.substr(0, 2));
    auto m = Number<int>(text.substr(3, 2));
    auto s = text.size() == 5 ? std::optional<double>(0.0) : Number<double>(text.substr(6));
    // The seconds test is a negated range so that NaN, which from_chars can read, fails it too. A
    // leap second of 60 is refused.
    if (!h || !m || !s || *h > 23 || *m > 59 || !(*s >= 0.0 && *s < 60.0)) return std::nullopt;
    return *h * 3600.0 + *m * 60.0 + *s;
}
}  // namespace

long Days_From_Civil(int y, int m, int d) {
    return static_cast<long>(civil_calendar::Days_Of(y, m, d));
}

void Civil_From_Days(long z, int& year, int& month, int& day) {
    const civil_calendar::Civil_Date date = civil_calendar::Date_Of(z);
    year = static_cast<int>(date.year);
    month = date.month;
    day = date.day;
}

bool Is_Real_Date(int year, int month, int day) {
    return civil_calendar::Is_Real_Date(year, month, day);
}

std::optional<int> Parse_Week_Reference(const std::string& text) {
    if (auto days = Date_Days(text)) {
        // 2007-12-23 is day 13870, 10213 days after the origin at day 3657, which gives week 1459.
        // Dates in week 0, up to 1980-01-12, fall below FIRST_WEEK.
        long weeks = (*days - GPS_ORIGIN_DAYS) / 7;
        if (*days < GPS_ORIGIN_DAYS || weeks < FIRST_WEEK || weeks > LAST_WEEK) return std::nullopt;
        return static_cast<int>(weeks);
    }
    auto week = Number<int>(text);
    if (week && *week >= FIRST_WEEK && *week <= LAST_WEEK) return week;
    return std::nullopt;
}

std::optional<double> Parse_Gps_Time(const std::string& text) {
    std::string_view t = text;
    // A colon among the first five characters with no dash anywhere means WEEK:SECONDS; in a date
    // and time the first colon comes later. 1459:268051 becomes 1459 * 604800 + 268051 =
    // 882671251.
    if (auto colon = t.find(':');
        colon != std::string_view::npos && colon < 5 && t.find('-') == std::string_view::npos) {
        auto week = Number<int>(t.substr(0, colon));
        auto seconds = Number<double>(t.substr(colon + 1));
        if (!week || !seconds || *week < 0 || *week > LAST_WEEK ||
            !(*seconds >= 0.0 && *seconds < WEEK_SECONDS))
            return std::nullopt;
        return *week * WEEK_SECONDS + *seconds;
    }
    if (auto seconds = Number<double>(t)) {
        if (!(std::isfinite(*seconds) && *seconds >= 0.0)) return std::nullopt;
        return *seconds;
    }
    // A text shorter than ten characters fails in Date_Days, so substr(10) below cannot go out of
    // range.
    auto days = Date_Days(t.substr(0, 10));
    if (!days || *days < GPS_ORIGIN_DAYS) return std::nullopt;
    double day_start = (*days - GPS_ORIGIN_DAYS) * 86400.0;
    std::string_view rest = t.substr(10);
    if (rest.empty()) return day_start;
    if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == 'Z') rest.remove_suffix(1);
    auto clock = Clock_Seconds(rest);
    if (!clock) return std::nullopt;
    return day_start + *clock;
}

int Week_Of_Unix_Time(std::time_t t) {
    // Times before the GPS origin give week 0.
    long days = static_cast<long>(t / 86400) - GPS_ORIGIN_DAYS;
    return days < 0 ? 0 : static_cast<int>(days / 7);
}

void Year_And_Day(double gps_seconds, int& year, int& day_of_year) {
    // floor instead of a plain cast, which would put the last second before the origin on the
    // origin's own day.
    const civil_calendar::Civil_Date date = civil_calendar::Date_Of(
        static_cast<long>(std::floor(gps_seconds / 86400.0)) + GPS_ORIGIN_DAYS);
    year = static_cast<int>(date.year);
    day_of_year = date.day_of_year;
}

namespace {
// The n digits of v (0 or more, below 10^n) at at.
void Put_Fixed(char* at, long long v, int n) {
    // Filled from the last digit to the first. No terminator is written, so the separators around
    // the field stay.
    for (int i = n - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}
}  // namespace

void Put_Iso_Date_Time(double gps_seconds, std::string& out) {
    // Beyond week 9999 and a little more nothing is a receiver's time.
    if (!(gps_seconds >= 0.0 && gps_seconds < 1e10)) {
        out.clear();
        return;
    }
    // Rounding to whole milliseconds comes before the split into fields, so that it carries:
    // 59.9996 s becomes 60000 ms and prints as 00:01:00.000, not as 60 seconds.
    const auto ms = static_cast<long long>(std::llround(gps_seconds * 1000.0));
    const long long day_ms = 86400000LL;
    long days = static_cast<long>(ms / day_ms) + GPS_ORIGIN_DAYS;
    long long in_day = ms % day_ms;
    int year, month, day;
    Civil_From_Days(days, year, month, day);
    // Every record's date: written digit by digit, without a format string.
    char text[] = "0000-00-00T00:00:00.000Z";
    Put_Fixed(text, year, 4);
    Put_Fixed(text + 5, month, 2);
    Put_Fixed(text + 8, day, 2);
    Put_Fixed(text + 11, in_day / 3600000, 2);
    Put_Fixed(text + 14, in_day / 60000 % 60, 2);
    Put_Fixed(text + 17, in_day / 1000 % 60, 2);
    Put_Fixed(text + 20, in_day % 1000, 3);
    out.assign(text, sizeof text - 1);
}

std::string Iso_Date_Time(double gps_seconds) {
    std::string text;
    Put_Iso_Date_Time(gps_seconds, text);
    return text;
}

}  // namespace gps_calendar
