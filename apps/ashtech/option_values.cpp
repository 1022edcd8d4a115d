/*
 * Supplies the parser with validators and shared input options, and looks over the raw arguments
 * for renamed or unknown options. A validator answers an empty string for a good value and a
 * message otherwise, and may rewrite the text it is given. The two functions that take the
 * argument list expect the program at index 0 and the command at index 1, and both stop at "--",
 * after which everything is an input.
 */
#include "option_values.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commands.h"

namespace option_values {

namespace {

// "0.05", "86400", "1000000": the shortest form of a bound.
std::string Bound(double v) {
    return fmt::format("{}", v);
}

bool Is_Control(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Where a UTF-8 text may be cut at or before `width` bytes without splitting
// a character.
std::size_t Cut_Point(const std::string& text, std::size_t width) {
    // Needs width to be at most the text's size, which the caller ensures by cutting only longer
    // texts. Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead
    // byte: "Zoë" is 5A 6F C3 AB, and a width of 3 lands on AB, steps back to C3 and keeps "Zo".
    std::size_t cut = width;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

void Add_Input_Options(CLI::App& command, std::vector<std::string>& files, bool& recursive,
                       std::string& model, std::string& week_ref, const std::string& files_help) {
    command.add_option("files", files, files_help)->required()->type_name("FILE|DIR");
    command.add_flag("-r,--recursive", recursive, "take the filesets of subfolders too");
    command
        .add_option("--model", model,
                    std::string("receiver model (B files name their own): ") + Model_Choices())
        ->type_name("MODEL");
    command
        .add_option("--week-ref", week_ref,
                    "GPS week 1 to 9999 (e.g. 1459) or date (e.g. 2007-12-23) that resolves the "
                    "10-bit weeks of old receivers")
        ->type_name("WEEK|DATE");
}

CLI::Validator Number(double min, double max, const std::string& unit) {
    const std::string range = fmt::format("{} to {} {}", Bound(min), Bound(max), unit);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            const double v = std::strtod(begin, &end);
            // An unmoved end means no number at all, as for an empty text, and a character left at
            // end means trailing text such as "5s". The isfinite test is needed because strtod
            // accepts "nan", which would pass both range comparisons. The bounds themselves are
            // allowed.
            if (end == begin || *end != '\0' || !std::isfinite(v) || v < min || v > max)
                return fmt::format("wants {}, not '{}'", range, text);
            return {};
        },
        "", "NUMBER");
}

CLI::Validator Header_Text(std::size_t width) {
    return CLI::Validator(
        [width](std::string& text) -> std::string {
            // Control characters are looked for before the length, so one beyond the cut is
            // refused as well. Bytes from 0x80 up pass, which lets UTF-8 through.
            for (unsigned char c : text)
                if (Is_Control(c))
                    return fmt::format(
                        "wants printable text without control characters "
                        "(\\x{:02x} found)",
                        c);
            if (text.size() > width) {
                const std::string cut = text.substr(0, Cut_Point(text, width));
                std::fprintf(stderr,
                             "ashtech: note: '%s' cut to the %zu characters of its field: "
                             "'%s'\n",
                             text.c_str(), width, cut.c_str());
                // The parser passes its own string by reference, so this assignment makes the
                // option receive the shortened text.
                text = cut;
            }
            return {};
        },
        "", "TEXT");
}

CLI::Validator Site_Name() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty() || text.size() > 4)
                return fmt::format("wants 1 to 4 characters, not '{}'", text);
            for (unsigned char c : text)
                if (!std::isalnum(c) && c != '_' && c != '-')
                    return fmt::format("wants letters, digits, '_' or '-', not '{}'", text);
            return {};
        },
        "", "SITE");
}

std::string Position(const std::string& option, const std::string& text, std::vector<double>& xyz) {
    constexpr double LIMIT_M = 1e8;
    xyz.clear();
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // The first two numbers must end at a comma and the third at the end of the text, so "1,2"
        // fails at its second number and "1,2,3,4" at its third.
        const bool separated = i < 2 ? *end == ',' : *end == '\0';
        if (end == p || !separated || !std::isfinite(v) || std::fabs(v) > LIMIT_M) {
            // Numbers already read are dropped, so the caller gets either three values or none.
            xyz.clear();
            return fmt::format(
                "{} wants X,Y,Z in metres, each a finite number from -100000000 to 100000000 "
                "(e.g. 4157222.5,672413.2,4774731.1), not '{}'",
                option, text);
        }
        xyz.push_back(v);
        p = end + (i < 2 ? 1 : 0);
    }
    return {};
}

const std::vector<Old_Spelling>& Old_Spellings() {
    static const std::vector<Old_Spelling> table = {
        {"decode", "--site", "--raw-site"},
        {"decode", "--period", "--raw-period"},
        {"log", "--site", "--raw-site"},
        {"log", "--period", "--raw-period"},
        {"log", "--interval", "--receiver-interval"},
        {"log", "--elevation", "--mask"},
        {"rinex", "--site", "--rinex-site"},
        {"rinex", "--period", "--rinex-period"},
        {"rinex", "--interval", "--rinex-interval"},
    };
    return table;
}

void Rename_Old_Spellings(std::vector<std::string>& args) {
    if (args.size() < 2) return;
    const std::string& command = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string& arg = args[i];
        if (arg == "--") break;
        for (const Old_Spelling& s : Old_Spellings()) {
            const std::string old_name = s.old_name;
            if (command != s.command) continue;
            // Matches the bare name or the name followed by "=", so a longer option that merely
            // begins with an old name is left alone. For decode, "--site=ABCD" becomes
            // "--raw-site=ABCD", the tail being kept by the substr below.
            if (arg != old_name && arg.rfind(old_name + "=", 0) != 0) continue;
            std::fprintf(stderr,
                         "ashtech: note: %s %s is now %s; the old spelling goes in the next "
                         "release\n",
                         s.command, s.old_name, s.new_name);
            arg = s.new_name + arg.substr(old_name.size());
            break;
        }
    }
}

namespace {

// "-1.5", "-4157222.5,672413.2,4774731.1": a value, not an option.
bool Looks_Like_Number(const std::string& arg) {
    // Without this test, the "-1" of a negative coordinate would be looked up as a short flag and
    // reported as unknown.
    return arg.size() > 1 && arg[0] == '-' &&
           (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

const CLI::Option* Find(const CLI::App& command, const std::string& name) {
    // Options defined on the main program are accepted after the command too, hence the second
    // look in the parent.
    if (const CLI::Option* o = command.get_option_no_throw(name)) return o;
    return command.get_parent() ? command.get_parent()->get_option_no_throw(name) : nullptr;
}

}  // namespace

std::string Unknown_Option(const CLI::App& app, const std::vector<std::string>& args) {
    if (args.size() < 2) return {};
    const CLI::App* command = nullptr;
    // The empty filter asks for every defined subcommand; the call without an argument would give
    // only those already parsed.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == args[1]) command = sub;
    if (!command) return {};
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;
        if (arg.size() < 2 || arg[0] != '-' || Looks_Like_Number(arg)) continue;
        const CLI::Option* option = nullptr;
        bool value_attached = false;
        if (arg[1] == '-') {
            const auto eq = arg.find('=');
            option = Find(*command, arg.substr(0, eq));
            if (!option) return arg.substr(0, eq);
            value_attached = eq != std::string::npos;
        } else {
            // A cluster of short flags (-rq), the last of which may take a value.
            for (std::size_t k = 1; k < arg.size(); ++k) {
                option = Find(*command, std::string("-") + arg[k]);
                if (!option) return std::string("-") + arg[k];
                // The first letter that takes a value ends the cluster: whatever follows it in the
                // same argument is its value, not further flags.
                if (option->get_expected_max() > 0) {
                    value_attached = k + 1 < arg.size();
                    break;
                }
            }
        }
        // Steps over the separate argument that holds the option's value, so that a value
        // beginning with "-" is not itself checked as an option. With "--name=value", or a value
        // joined to a short option, there is nothing to skip.
        if (option->get_expected_max() > 0 && !value_attached && !option->get_positional()) ++i;
    }
    return {};
}

}  // namespace option_values
