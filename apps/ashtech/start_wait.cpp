#include "start_wait.h"

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

namespace start_wait {

namespace {
constexpr unsigned long POLL_MS = 100;
}

bool Receiver_Answered(Ashtech& decoder) {
    // A port reply gives both the receiver's port letter and its speed code.
    return decoder.port_letter != ' ' && decoder.port_speed_code != ' ';
}

bool Wait_For_Answer(Ashtech& decoder, double deadline) {
    for (;;) {
        if (Receiver_Answered(decoder)) return true;
        if (platform::System_Clock().Monotonic() >= deadline) return false;
        platform::Sleep_Ms(POLL_MS);
    }
}

}  // namespace start_wait
