/*
 * Turns option texts into either a one-line message or nothing, and leaves a parsed week or time
 * in an optional owned by the caller. Serial_Port and gps_calendar do the parsing, so the code
 * here mostly chooses the message. Time_Window runs Gps_Time on both ends before it compares them.
 */
#include "option_checks.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>

#include "gps_calendar.h"
#include "platform/ports/serial_port.h"

namespace option_checks {

std::optional<std::string> Serial(const std::string& text) {
    Serial_Port::Device_Text parsed = Serial_Port::Parse(text);
    // When the parsed device still equals the whole text, no speed was split off:
    // "/dev/ttyUSB0:fast" ends here and the message quotes "fast".
    auto colon = text.rfind(':');
    struct stat st {};
    // "DEVICE:SPEED" whose speed is no number (and that is no device's own name).
    if (colon != std::string::npos && parsed.device == text && ::stat(text.c_str(), &st) != 0)
        return fmt::format("bad speed '{}' in --serial {} (a number of baud, e.g. 115200)",
                           text.substr(colon + 1), text);
    if (!parsed.ok) return fmt::format("--serial {}: {}", text, parsed.why);
    return std::nullopt;
}

std::optional<std::string> Week_Reference(const std::string& text, std::optional<int>& week) {
    // An empty text counts as an option not given: it passes and leaves week as it was.
    if (text.empty()) return std::nullopt;
    week = gps_calendar::Parse_Week_Reference(text);
    if (week) return std::nullopt;
    return fmt::format(
        "--week-ref wants a GPS week from {} to {} or a real date YYYY-MM-DD from 1980-01-13 on, "
        "not '{}'",
        gps_calendar::FIRST_WEEK, gps_calendar::LAST_WEEK, text);
}

std::optional<std::string> Gps_Time(const std::string& option, const std::string& text,
                                    std::optional<double>& seconds) {
    if (text.empty()) return std::nullopt;
    seconds = gps_calendar::Parse_Gps_Time(text);
    if (seconds) return std::nullopt;
    return fmt::format(
        "{} wants a GPS time: WEEK:SECONDS (1459:268051), seconds since 1980-01-06, or a date and "
        "time such as 2007-12-23T02:27:31, not '{}'",
        option, text);
}

std::optional<std::string> Time_Window(const std::string& from_text, const std::string& to_text,
                                       std::optional<double>& from, std::optional<double>& to) {
    if (auto bad = Gps_Time("--from", from_text, from)) return bad;
    if (auto bad = Gps_Time("--to", to_text, to)) return bad;
    // Compared only when both ends are given, so a window may stay open on either side. Equal ends
    // are refused too.
    if (from && to && !(*from < *to))
        return fmt::format("--from {} is not before --to {}: the time window is empty", from_text,
                           to_text);
    return std::nullopt;
}

}  // namespace option_checks
