// GPS weeks and calendar dates for the command line (week references, time
// filters, file names, the "date" of every record). GPS time runs from
// 1980-01-06 without leap seconds; the dates here are on that time scale.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace gps_calendar {

constexpr int FIRST_WEEK = 1;
constexpr int LAST_WEEK = 9999;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long Days_From_Civil(int year, int month, int day);
// Civil date of a day count from 1970-01-01.
void Civil_From_Days(long days, int& year, int& month, int& day);
// Whether year-month-day is a real date (2024-02-29 is, 2024-02-30 is not).
bool Is_Real_Date(int year, int month, int day);

// "1459" (a GPS week, 1 to 9999) or "2007-12-23" (a real date from
// 1980-01-13 on, its GPS week); nothing for anything else.
std::optional<int> Parse_Week_Reference(const std::string& text);
// A moment as GPS seconds since the GPS origin: "WEEK:SECONDS" (1459:268051),
// plain seconds since the origin, or a date and time on the GPS time scale
// ("2007-12-23", "2007-12-23T02:27", "2007-12-23T02:27:31", with fractions
// and a "Z" allowed).
std::optional<double> Parse_Gps_Time(const std::string& text);
// The GPS week of a Unix time (UTC taken as GPS time; seconds do not matter).
int Week_Of_Unix_Time(std::time_t t);
// Year and day of year (1 = 1 January) of GPS seconds since the GPS origin.
void Year_And_Day(double gps_seconds, int& year, int& day_of_year);
// "2007-12-23T02:27:31.000Z" for GPS seconds since the GPS origin, to the
// millisecond (on the GPS time scale, not UTC); "" for a time that is not a
// finite, non-negative number.
std::string Iso_Date_Time(double gps_seconds);
// The same into out (its storage reused).
void Put_Iso_Date_Time(double gps_seconds, std::string& out);

}  // namespace gps_calendar
