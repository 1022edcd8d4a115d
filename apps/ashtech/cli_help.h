// The program's help: the failure messages of the parser with the program's
// prefix, the exit statuses below the top-level help, and `ashtech help CMD`.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace cli_help {

// The exit-status section of the help and the manual page.
extern const char* const EXIT_STATUS;

// Formats the parser's errors as "ashtech: ..." and adds the exit statuses.
void Set_Up(CLI::App& app);
// `ashtech help [CMD]`: the help of the command (or of the program); exit
// status 2 for a command that is none.
int Show(const CLI::App& app, const std::string& command);
// `ashtech help --all`: the help of the program and of every command, one
// section each (the text the manual page is made from).
int Show_All(const CLI::App& app);
// `ashtech help --complete WORD...`: the words after "ashtech" up to the one
// being completed; prints the candidates for it, one a line, or "__FILE__" /
// "__DIR__" when a file or folder name goes there (the shell completes it).
int Complete(const CLI::App& app, const std::vector<std::string>& words);

}  // namespace cli_help
