// The bounded wait for a receiver's first reply at the start of logging.
#pragma once

class Ashtech_Controls;

namespace start_wait {

// Waits through the system clock until the receiver's port has been found
// or the monotonic clock has reached deadline (seconds); true when found.
bool Wait_For_Answer(Ashtech_Controls& decoder, double deadline);

}  // namespace start_wait
