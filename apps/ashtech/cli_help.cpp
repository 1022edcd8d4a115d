#include "cli_help.h"

#include <cstdio>

#include "commands.h"

namespace cli_help {

const char* const EXIT_STATUS =
    "Exit status:\n"
    "  0    success\n"
    "  1    an input that cannot be read, no receiver data, an output that cannot be written,\n"
    "       or a receiver that could not be started or stopped\n"
    "  2    bad usage: an unknown option, a value out of its range, options that cannot go\n"
    "       together, an output that would overwrite an input\n"
    "  128+N  ended by signal N (130 Ctrl-C, 143 SIGTERM) after the files were closed";

void Set_Up(CLI::App& app) {
    app.footer(EXIT_STATUS);
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("ashtech: ") + e.what() +
               "\nRun 'ashtech help COMMAND' for the options of a command.\n";
    });
}

int Show(const CLI::App& app, const std::string& command) {
    if (command.empty()) {
        std::fputs(app.help().c_str(), stdout);
        return EXIT_OK;
    }
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == command && command != "help") {
            std::fputs(sub->help().c_str(), stdout);
            return EXIT_OK;
        }
    std::fprintf(stderr, "ashtech: help: no command '%s' (decode, log, replay, qc, rinex)\n",
                 command.c_str());
    return EXIT_USAGE;
}

}  // namespace cli_help
