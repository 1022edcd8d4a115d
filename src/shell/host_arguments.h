// Checks of the numbers a host passes to the raw decoder's slots: a value the
// receiver cannot take is refused with a report, and nothing is sent.
#pragma once

namespace host_arguments {

// Each is true when the value may go to the receiver; false after a report
// naming the slot and the value.
bool Interval_Accepted(double seconds);
bool Elevation_Accepted(int degrees);
bool Satellite_Accepted(const char* slot, int prn);

}  // namespace host_arguments
