// GPS weeks and calendar dates for the command line (week references, file
// names). GPS time runs from 1980-01-06 without leap seconds.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace gps_calendar {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long Days_From_Civil(int year, int month, int day);
// Civil date of a day count from 1970-01-01.
void Civil_From_Days(long days, int& year, int& month, int& day);

// "1459" (a GPS week) or "2007-12-23" (a date, its GPS week); nothing for
// anything else.
std::optional<int> Parse_Week_Reference(const std::string& text);
// The GPS week of a Unix time (UTC taken as GPS time; seconds do not matter).
int Week_Of_Unix_Time(std::time_t t);
// Year and day of year (1 = 1 January) of GPS seconds since the GPS origin.
void Year_And_Day(double gps_seconds, int& year, int& day_of_year);

}  // namespace gps_calendar
