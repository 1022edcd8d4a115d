// Checks of option values on the command line, as the parser's validators:
// numbers that must be finite and within a range, texts that go into a RINEX
// header or a file name, and the old spellings of renamed options.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace option_values {

// The forms of every option that takes a GPS time.
inline constexpr const char* TIME_FORMS =
    "WEEK:SECONDS (e.g. 1459:268051) or a date and time on the GPS time scale, "
    "YYYY-MM-DD[THH:MM[:SS]] (e.g. 2007-12-26T02:30)";
// What -q,--quiet means on every command.
inline constexpr const char* QUIET_HELP =
    "no progress, summary, informational reports or list of files written; standard error "
    "keeps errors and warnings";
// The RINEX files' smallest interval: the fastest the receivers record.
inline constexpr double MIN_RINEX_INTERVAL_S = 0.05;

// The inputs of the commands that read recordings (decode, rinex, qc): the
// files, -r, --model and --week-ref, in the same words on each.
void Add_Input_Options(CLI::App& command, std::vector<std::string>& files, bool& recursive,
                       std::string& model, std::string& week_ref, const std::string& files_help);

// A finite number from min to max; the message names the range in words
// ("wants 0.05 to 86400 seconds, not 'nan'").
CLI::Validator Number(double min, double max, const std::string& unit);

// A text of a RINEX header line: no control characters; one longer than the
// field is cut to `width` characters, with a note on standard error.
CLI::Validator Header_Text(std::size_t width);
// A site name of file names: 1 to 4 letters, digits, '_' or '-'.
CLI::Validator Site_Name();

// The positions of an option X,Y,Z in metres, each finite and within
// 100 000 km of the earth's centre; the message for a bad one, or "".
std::string Position(const std::string& option, const std::string& text, std::vector<double>& xyz);

// An old spelling of an option and the name it has now, on one command.
struct Old_Spelling {
    const char* command;
    const char* old_name;
    const char* new_name;
};
const std::vector<Old_Spelling>& Old_Spellings();
// Replaces the old spellings among the arguments of the command chosen by
// the command line by their new names, with a note on standard error.
void Rename_Old_Spellings(std::vector<std::string>& args);

// The first argument that no option of the chosen command knows ("" for
// none), so that it is named before any missing one.
std::string Unknown_Option(const CLI::App& app, const std::vector<std::string>& args);

}  // namespace option_values
