// Checks of option values that the parser's own checks cannot express; each
// answers the one-line message for a bad value, nothing for a good one.
#pragma once

#include <optional>
#include <string>

namespace option_checks {

// The receiver's recording interval (log --receiver-interval).
inline constexpr double MIN_INTERVAL_S = 0.05;
inline constexpr double MAX_INTERVAL_S = 999.0;

// --serial DEVICE[:SPEED]: a speed that is a number of baud the line supports.
std::optional<std::string> Serial(const std::string& text);
// --week-ref: a GPS week 1 to 9999 or a real date.
std::optional<std::string> Week_Reference(const std::string& text, std::optional<int>& week);
// --from / --to: GPS time.
std::optional<std::string> Gps_Time(const std::string& option, const std::string& text,
                                    std::optional<double>& seconds);
// --from and --to together: each a GPS time, --from before --to.
std::optional<std::string> Time_Window(const std::string& from_text, const std::string& to_text,
                                       std::optional<double>& from, std::optional<double>& to);

}  // namespace option_checks
