// Process-level services a host program needs: where its executable lives,
// whether its standard streams are terminals, and a stop request by signal
// (Ctrl-C, SIGTERM).
#pragma once

#include <string>

namespace platform {

// Directory of the running executable ("" when unknown).
std::string Executable_Directory();
bool Stdout_Is_Terminal();
bool Stderr_Is_Terminal();

// After this, Ctrl-C, SIGTERM and SIGHUP only set the stop request.
void Catch_Stop_Signals();
bool Stop_Requested();
// For tests and for programs that stop for other reasons.
void Request_Stop();
// The signal that requested the stop (SIGINT, SIGTERM, SIGHUP); 0 when none did.
int Stop_Signal();

}  // namespace platform
