// Raw recording from the command line: the decoder's name callback, which
// gives the recording directory and the GPS date of a time.
#pragma once

#include <string>

#include "commands.h"

class Ashtech_Controls;

namespace recording_setup {

// Creates the directory if needed and switches recording on in the decoder.
// False with a message when the directory cannot be made.
bool Start(Ashtech_Controls& decoder, const Recording_Options& options, const std::string& site,
           std::string& error);
// The four site characters of the first position message in the files ("" if none).
std::string First_Site(const std::vector<std::string>& files);

}  // namespace recording_setup
