// Whether the program talks to a person on a terminal.
#pragma once

namespace platform {

// True when standard input is an interactive terminal.
bool Stdin_Is_Terminal();

}  // namespace platform
