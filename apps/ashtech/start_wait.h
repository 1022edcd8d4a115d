// The bounded wait for a receiver's first reply at the start of logging.
#pragma once

#include <optional>
#include <string>

class Ashtech_Controls;

namespace start_wait {

// The range of --start-timeout, in seconds.
inline constexpr double SHORTEST_S = 0.1, LONGEST_S = 3600.0;

// Waits through the system clock until the receiver's port has been found,
// the monotonic clock has reached deadline (seconds) or a stop signal came;
// true when found.
bool Wait_For_Answer(Ashtech_Controls& decoder, double deadline);

}  // namespace start_wait
