// The program's help: the failure messages of the parser with the program's
// prefix, the exit statuses below the top-level help, and `ashtech help CMD`.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace cli_help {

// The exit-status section of the help and the manual page.
extern const char* const EXIT_STATUS;

// Formats the parser's errors as "ashtech: ..." and adds the exit statuses.
void Set_Up(CLI::App& app);
// `ashtech help [CMD]`: the help of the command (or of the program); exit
// status 2 for a command that is none.
int Show(const CLI::App& app, const std::string& command);

}  // namespace cli_help
