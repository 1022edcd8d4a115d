/*
 * Decides before a run writes anything whether it may go on, and gives the exit status to end with
 * if not. The outputs are compared with the plan's list of files to be read, first the single
 * files and then the folders, and the first clash ends the check with one message. An empty result
 * means no objection.
 */
#include "command_guards.h"

#include <sys/stat.h>

#include <cstdio>

#include "commands.h"
#include "input_files.h"
#include "same_file_guard.h"

namespace {

bool Is_Standard_Output(const std::string& output) {
    return output.empty() || output == "-";
}

// An input that standard output is and that is now empty: the shell's
// "> FILE" truncated it before the program started.
bool Emptied_By_Shell(const std::string& output, const std::string& input) {
    // This only picks the wording of the message, as the clash is already established. A regular
    // file of size 0 is the sign of truncation; "-" is excluded because it names standard input,
    // not a path to examine.
    struct stat st {};
    return Is_Standard_Output(output) && input != "-" && ::stat(input.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

std::optional<int> Refuse_Unreadable(const rawfiles::Input_Plan& plan) {
    if (plan.Ok()) return std::nullopt;
    std::fprintf(stderr, "ashtech: %s\n", plan.error.c_str());
    return EXIT_FAILED;
}

std::optional<int> Guard_Outputs(const rawfiles::Input_Plan& plan, const Run_Outputs& outputs) {
    const std::vector<std::string>& reads = plan.reads;
    for (const std::string& output : outputs.files) {
        const auto input = same_file_guard::Input_Overwritten_By(output, reads);
        if (!input) continue;
        if (Emptied_By_Shell(output, *input))
            std::fprintf(stderr,
                         "ashtech: standard output is the input %s, which the shell emptied "
                         "before ashtech started (\"> %s\"); refusing to write into it\n",
                         input->c_str(), input->c_str());
        else
            std::fprintf(stderr,
                         "ashtech: the output %s is the input %s; refusing to overwrite it\n",
                         Is_Standard_Output(output) ? "(standard output)" : output.c_str(),
                         input_files::Display_Name(*input).c_str());
        return EXIT_USAGE;
    }
    // For a folder the names of the files to be written are not given, so each kind of output has
    // its own check. The entries refer to the strings in outputs and are used only within this
    // call.
    const struct {
        const std::string& directory;
        std::optional<std::string> (*written_into)(const std::string&,
                                                   const std::vector<std::string>&);
        const char* what;
    } folders[] = {
        {outputs.recording_directory, &same_file_guard::Input_Overwritten_By_Recording,
         "a raw file in the recording directory"},
        {outputs.rinex_directory, &same_file_guard::Input_Overwritten_By_Rinex,
         "a RINEX file in the output directory"},
        {outputs.plots_directory, &same_file_guard::Input_Overwritten_By_Plots,
         "a picture or page in the plots directory"},
    };
    for (const auto& folder : folders) {
        // An empty name means that this kind of output was not asked for.
        if (folder.directory.empty()) continue;
        if (auto input = folder.written_into(folder.directory, reads)) {
            std::fprintf(stderr, "ashtech: the input %s is %s %s; refusing to write over it\n",
                         input->c_str(), folder.what, folder.directory.c_str());
            return EXIT_USAGE;
        }
    }
    return std::nullopt;
}

std::optional<int> Guard_Plan(const rawfiles::Input_Plan& plan, const Run_Outputs& outputs) {
    // Readability goes first, so a run with both an unreadable input and a clashing output ends
    // with 1, not 2.
    if (auto refused = Refuse_Unreadable(plan)) return refused;
    return Guard_Outputs(plan, outputs);
}
