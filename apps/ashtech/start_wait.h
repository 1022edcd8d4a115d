// The bounded wait for a receiver's first reply at the start of logging.
#pragma once

class Ashtech;

namespace start_wait {

// Whether the receiver has answered the decoder's port query.
bool Receiver_Answered(Ashtech& decoder);

// Waits through the system clock until the receiver has answered or the
// monotonic clock has reached deadline (seconds); true when it answered.
bool Wait_For_Answer(Ashtech& decoder, double deadline);

}  // namespace start_wait
