// Ctrl-C and SIGTERM as the end of a command: the command stops, closes its
// files and exits as shell tools do after such a signal (128 + the signal's
// number: 130 for SIGINT, 143 for SIGTERM).
#pragma once

namespace stop_signals {

// From now on SIGINT and SIGTERM only ask the command to stop.
void Catch();
bool Stop_Requested();
// status, or 128 + the signal when a signal ended the command.
int Exit_Status(int status);

}  // namespace stop_signals
