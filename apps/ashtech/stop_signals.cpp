/*
 * Forwards stop-signal handling to the platform layer and lets a caught signal override the
 * command's own exit status.
 */
#include "stop_signals.h"

#include "platform/process.h"

namespace stop_signals {

void Catch() {
    platform::Catch_Stop_Signals();
}

bool Stop_Requested() {
    return platform::Stop_Requested();
}

int Exit_Status(int status) {
    int signal_number = platform::Stop_Signal();
    return signal_number > 0 ? 128 + signal_number : status;
}

}  // namespace stop_signals
