/*
 * Builds the texts a user sees about the command line itself: parse failures, help pages and
 * completion candidates. All of it is read from the parser's own tree of commands and options, so
 * an option declared there shows up in the help and the completion without a change here. The
 * exit-status text serves both as the footer Set_Up installs and as the marker Show_All searches
 * for when it moves that section to the end.
 */
#include "cli_help.h"

#include <cstdio>

#include "commands.h"
#include "model_choice.h"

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
        std::string what = e.what();
        // Only this exact text is reworded, so the check depends on the positional being called
        // "files"; the parser's own words stay in parentheses.
        if (what == "files is required") what = "no input given: name a FILE or DIR (" + what + ")";
        return "ashtech: " + what + "\nRun 'ashtech help COMMAND' for the options of a command.\n";
    });
}

namespace {

// The help of the program or of one command, whichever was chosen on this
// command line (the parser's own help() gives the chosen command's).
std::string Help_Of(const CLI::App& command) {
    // Only the program itself has no parent; a command's usage line needs the program name in
    // front, as in "ashtech decode".
    const bool top = command.get_parent() == nullptr;
    return command.get_formatter()->make_help(
        &command, top ? "ashtech" : "ashtech " + command.get_name(), CLI::AppFormatMode::Normal);
}

}  // namespace

int Show(const CLI::App& app, const std::string& command) {
    if (command.empty()) {
        std::fputs(Help_Of(app).c_str(), stdout);
        return EXIT_OK;
    }
    // The empty filter lists all declared subcommands; without an argument the parser would list
    // only those given on this command line. Asking for "help" itself ends in the usage error
    // below.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == command && command != "help") {
            std::fputs(Help_Of(*sub).c_str(), stdout);
            return EXIT_OK;
        }
    std::fprintf(stderr, "ashtech: help: no command '%s' (decode, log, replay, qc, rinex)\n",
                 command.c_str());
    return EXIT_USAGE;
}

int Show_All(const CLI::App& app) {
    std::string text = Help_Of(app);
    // The exit statuses go last, after the commands.
    const auto footer = text.rfind(EXIT_STATUS);
    if (footer != std::string::npos) text.erase(footer);
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == "help") continue;
        std::string part = Help_Of(*sub);
        // A command's help can end with the same footer, which would otherwise be repeated in each
        // section.
        const auto cut = part.rfind(EXIT_STATUS);
        if (cut != std::string::npos) part.erase(cut);
        // The command's description and usage under its heading, indented
        // like the options below it.
        std::string indented;
        size_t start = 0;
        bool head = true;
        while (start < part.size()) {
            // The last line may lack a newline: find then gives npos, min turns it into the size,
            // and start moves past the end, which stops the loop.
            const size_t end = std::min(part.find('\n', start), part.size());
            const std::string line = part.substr(start, end - start);
            // Once one of these headings is met, head stays false for the rest of the part, so
            // only the lines before it are indented.
            head = head && line != "Positionals:" && line != "Options:";
            indented += (head && !line.empty() ? "  " : "") + line + "\n";
            start = end + 1;
        }
        text += "\nCommand " + sub->get_name() + ":\n" + indented;
    }
    text += "\n" + std::string(EXIT_STATUS) + "\n";
    std::fputs(text.c_str(), stdout);
    return EXIT_OK;
}

namespace {

// The options of a command with those of its option groups.
std::vector<const CLI::Option*> Options_Of(const CLI::App& command) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* o : command.get_options()) options.push_back(o);
    // The parser keeps an option group as a subcommand with an empty name, so its options are
    // missing from the command's own list.
    for (const CLI::App* group : command.get_subcommands({}))
        if (group->get_name().empty())
            for (const CLI::Option* o : group->get_options()) options.push_back(o);
    return options;
}

const CLI::Option* Option_Named(const CLI::App& command, const std::string& name) {
    for (const CLI::Option* o : Options_Of(command))
        if (!o->get_positional() && o->check_name(name)) return o;
    return nullptr;
}

// What goes after an option: "__FILE__"/"__DIR__", its choices, or nothing.
std::vector<std::string> Values_Of(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    if (option.get_name() == "--model") return Model_Names();
    // A prefix is enough here, so a type name that goes on after FILE or DEVICE still asks for a
    // file name.
    if (type.rfind("FILE", 0) == 0 || type.rfind("DEVICE", 0) == 0) return {"__FILE__"};
    if (type == "DIR") return {"__DIR__"};
    // Choices show as "TEXT:{jsonl,text}".
    std::vector<std::string> choices;
    const auto open = type.find(":{"), close = type.rfind('}');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        const std::string list = type.substr(open + 2, close - open - 2);
        // With "TEXT:{jsonl,text}" the list is "jsonl,text": the first pass takes "jsonl" and sets
        // start to 6, the second finds no comma, takes "text" and sets start to 11, past the size
        // of 10.
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            choices.push_back(list.substr(start, comma - start));
            start = comma + 1;
        }
    }
    return choices;
}

}  // namespace

int Complete(const CLI::App& app, const std::vector<std::string>& words) {
    const std::string current = words.empty() ? "" : words.back();
    std::vector<std::string> candidates;
    const CLI::App* command = nullptr;
    if (words.size() > 1)
        for (const CLI::App* sub : app.get_subcommands({}))
            if (sub->get_name() == words[0]) command = sub;
    // With one word or none, the command name is still being typed, so command is null and the
    // global options are offered too. After "help" only command names fit. An unknown command
    // matches neither branch and prints nothing.
    if (words.size() <= 1 || (command && command->get_name() == "help")) {
        for (const CLI::App* sub : app.get_subcommands({})) candidates.push_back(sub->get_name());
        if (words.size() <= 1)
            for (const char* o : {"--help", "--version", "-V"}) candidates.emplace_back(o);
    } else if (command) {
        // The word before the current one counts only from the third word on, since with two words
        // it is the command: in {"decode", "--model", "a"} it is "--model".
        const CLI::Option* before =
            words.size() > 2 ? Option_Named(*command, words[words.size() - 2]) : nullptr;
        // An option that takes no value does not claim the current word, which is then completed
        // as an option name or a file.
        if (before && before->get_expected_max() > 0) {
            candidates = Values_Of(*before);
        } else if (!current.empty() && current[0] == '-') {
            for (const CLI::Option* o : Options_Of(*command)) {
                if (o->get_positional()) continue;
                for (const std::string& name : o->get_lnames()) candidates.push_back("--" + name);
                for (const std::string& name : o->get_snames()) candidates.push_back("-" + name);
            }
        } else {
            candidates = {"__FILE__"};
        }
    }
    // The markers for files and folders pass whatever has been typed, because the shell does that
    // matching; other candidates must begin with the current word.
    for (const std::string& c : candidates)
        if (c.rfind("__", 0) == 0 || c.rfind(current, 0) == 0) std::printf("%s\n", c.c_str());
    return EXIT_OK;
}

}  // namespace cli_help
