// The end of a command that decodes through a module session: the closing
// summary, the output put in place or removed, one line that names what went
// wrong, and the exit status that tells the truth.
#pragma once

#include <string>
#include <vector>

#include "module_session.h"

struct Run_Ending {
    // The inputs as given, for "no receiver data found in FILE" (none: no such check).
    std::vector<std::string> inputs;
    // The --model name the data were decoded as ("" when chosen from the list).
    std::string model;
    // The receiver-type letters of the identification reply ("ZM", "G2"; "" for none).
    std::string identification;
    // A stop signal ends the command (decode, replay) rather than being its
    // normal end (log): the output is then removed and the status is 128 + signal.
    bool signal_is_interruption = true;
};

// Call after session.Close(). Answers the exit status.
int End_Run(Module_Session& session, const Session_Options& options, const Run_Ending& ending);

// "the data look like ..." when the identification or the message mix shows
// data of another receiver than model; "" when nothing tells.
std::string Model_Hint(const Run_Summary& summary, const std::string& model,
                       const std::string& identification);
// The two receiver-type letters of the decoder's identification code (first
// letter in the low byte); "" for 0.
std::string Identification_Letters(unsigned code);
