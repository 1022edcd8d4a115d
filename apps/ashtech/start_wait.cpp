/*
 * Polls the decoder every 100 ms, so a stop request ends the wait after about one interval.
 */
#include "start_wait.h"

#include "contracts/host/ashtech_controls.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace start_wait {

namespace {
constexpr unsigned long POLL_MS = 100;
}

bool Wait_For_Answer(Ashtech_Controls& decoder, double deadline) {
    for (;;) {
        // Tested before the deadline: a port already found counts even when time is up.
        if (decoder.Receiver_Port_Found()) return true;
        if (platform::System_Clock().Monotonic() >= deadline || platform::Stop_Requested())
            return false;
        platform::Sleep_Ms(POLL_MS);
    }
}

}  // namespace start_wait
