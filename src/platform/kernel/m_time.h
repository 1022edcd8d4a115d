// The kernel's calendar: an instant on the GPS time scale with its calendar
// date, its GPS week and its second of week.
//
// Conventions:
// - Time scale: GPS time, in seconds since the GPS epoch, 6 January 1980
//   00:00:00. No leap seconds are applied anywhere: the date and the time of
//   day of an instant are those of GPS time itself (which runs ahead of UTC
//   by the leap seconds), and an instant given as a date is taken as GPS time.
// - Day of year: 1 is 1 January. The constructor takes any day, hour, minute
//   and second and carries over (day 0 is 31 December of the year before, day
//   367 of a common year is 2 January of the next).
// - Weeks: week 0 begins at the GPS epoch; weeks are counted on without the
//   1024-week roll-over. The second of week lies in [0, 604800).
// - Instants that are not numbers or lie beyond some ten million years from
//   the epoch count as the epoch itself.
#pragma once

#include <cstdint>

class mTime {
  public:
    static constexpr double SECONDS_PER_DAY = 86400.0;
    static constexpr double SECONDS_PER_WEEK = 604800.0;

    // The instant at the given GPS seconds.
    explicit mTime(double gps_seconds = 0.0) : gps_seconds_(gps_seconds) {}
    // The instant at hour:minute:seconds (GPS time) of the given day of year.
    mTime(int year, int day_of_year, int hour, int minute, double seconds);

    double Gps_Seconds() const { return gps_seconds_; }
    long Gps_Week() const;
    double Gps_Second_Of_Week() const;

    // The calendar date of the instant moved on by margin seconds. The margin
    // guards against rounding: get_year(0.001) counts an instant a hair
    // before midnight of 1 January, as a sum of doubles may give it, to the
    // new year.
    int get_year(double margin = 0.0) const;
    int get_day_of_year(double margin = 0.0) const;
    void get_date(double margin, int& year, int& month, int& day) const;

    static bool Is_Leap_Year(int year);

  private:
    // Days from the GPS epoch to the day of the instant (moved by margin).
    int64_t Day_Number(double margin) const;

    double gps_seconds_;
};
