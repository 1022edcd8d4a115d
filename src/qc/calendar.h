// GPS seconds as calendar dates and times (GPS time scale, no leap seconds).
#pragma once

#include <string>

namespace qc {

struct Calendar_Time {
    int year = 1980, month = 1, day = 6, hour = 0, minute = 0;
    double second = 0.0;
};

Calendar_Time Calendar_Of(double gps_seconds);
// "2007-12-23T18:00:00"
std::string Iso_Time(double gps_seconds);
// "18:00"
std::string Clock_Time(double gps_seconds);

}  // namespace qc
