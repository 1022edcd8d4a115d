// The GPS calendar as the raw files need it: the week of a session's date,
// the full week nearest a reference for a 10-bit one, and the GPS-UTC leap
// seconds in force at a GPS time.
#pragma once

namespace rawfiles {

// GPS week of a day of year (1 = 1 January); -1 before the GPS epoch.
int Gps_Week_Of_Date(int year, int day_of_year);
// Days from the GPS epoch (1980-01-06) to a day of year; negative before it.
long Gps_Day_Of_Date(int year, int day_of_year);
// The full year of the two digits of a file name (80-99: 19xx, else 20xx).
int Full_Year(int two_digits);
// The week whose low 10 bits are those of week, nearest reference.
int Nearest_Week(unsigned week, int reference);
// GPS-UTC in seconds at a GPS time (s since the GPS epoch).
int Leap_Seconds_At(double gps_seconds);

}  // namespace rawfiles
