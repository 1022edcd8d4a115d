/*
 * Range checks that decide whether a host's number may go on to the receiver. A value in range
 * passes silently; any other goes through one shared helper, which prints a warning with the slot,
 * the value and what was wanted.
 */
#include "shell/host_arguments.h"

#include <cmath>
#include <string>

#include "platform/kernel/reports.h"

namespace host_arguments {
namespace {

constexpr const char* SOURCE_FILE = "SHELL\\RAWDECODER";
constexpr int REPORT_REFUSED = 5600;
const Catalogue_Entry ARGUMENT_REPORTS[] = {
    {REPORT_REFUSED, "{1} refused: {2} is not a {3}; nothing was sent"},
};
const Catalogue_Section argument_reports(ARGUMENT_REPORTS, 1);

// The highest satellite number a slot passes on (GLONASS slots end at 62).
constexpr int LAST_SATELLITE = 62;
constexpr int HIGHEST_ELEVATION = 90;

// The result is false in every case, so a check can report and refuse in one return statement. The
// line comes from the caller, so the report points at the check that failed.
bool Refused(int line, const char* slot, const std::string& value, const char* wanted) {
    Error_Handler::Default()
        .Set(SOURCE_FILE, line)
        .Print_Out(REPORT_WARNING, 47, CST(REPORT_REFUSED, slot, value, wanted));
    return false;
}

}  // namespace

bool Interval_Accepted(double seconds) {
    // The finiteness test is needed for infinity, which would pass the comparison with zero.
    if (std::isfinite(seconds) && seconds > 0.0) return true;
    return Refused(__LINE__, "SetSampleInterval", CST::To_Arg(seconds),
                   "positive interval in seconds");
}

bool Elevation_Accepted(int degrees) {
    if (degrees >= 0 && degrees <= HIGHEST_ELEVATION) return true;
    return Refused(__LINE__, "SetElevationMask", CST::To_Arg(degrees),
                   "elevation of 0 to 90 degrees");
}

bool Satellite_Accepted(const char* slot, int prn) {
    if (prn >= 1 && prn <= LAST_SATELLITE) return true;
    return Refused(__LINE__, slot, CST::To_Arg(prn), "satellite number of 1 to 62");
}

}  // namespace host_arguments
