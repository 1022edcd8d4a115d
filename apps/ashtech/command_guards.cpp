/*
 * Runs the checks one after another and stops at the first that fails: readability of the inputs,
 * then the output, the recording directory and the RINEX directory against those same inputs. It
 * opens nothing for writing itself, so a caller has to run it before it creates any output. An
 * empty result is the sign to go on; a value is the caller's exit status.
 */
#include "command_guards.h"

#include <cstdio>

#include "commands.h"
#include "input_files.h"
#include "raw_inputs.h"
#include "same_file_guard.h"

std::optional<int> Guard_Inputs_And_Outputs(const std::vector<std::string>& inputs,
                                            const std::string& output,
                                            const std::string& recording_directory,
                                            const std::string& rinex_directory) {
    // Streams, B files and folders of filesets; each refusal names its file.
    std::string error;
    if (!input_files::Check_Readable(inputs, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    // This check takes the paths a reader would open, so "-" arrives as /dev/stdin; the other
    // checks take the arguments as typed.
    if (!raw_inputs::All_Readable(input_files::Open_Paths(inputs))) return EXIT_FAILED;
    if (auto input = same_file_guard::Input_Overwritten_By(output, inputs)) {
        std::fprintf(stderr, "ashtech: the output %s is the input %s; refusing to overwrite it\n",
                     output.empty() || output == "-" ? "(standard output)" : output.c_str(),
                     input_files::Display_Name(*input).c_str());
        return EXIT_USAGE;
    }
    // An empty directory name means no recording was asked for, so there is nothing to compare.
    if (!recording_directory.empty()) {
        if (auto input =
                same_file_guard::Input_Overwritten_By_Recording(recording_directory, inputs)) {
            std::fprintf(stderr,
                         "ashtech: the input %s is a raw file in the recording directory %s; "
                         "refusing to record over it\n",
                         input->c_str(), recording_directory.c_str());
            return EXIT_USAGE;
        }
    }
    if (!rinex_directory.empty()) {
        if (auto input = same_file_guard::Input_Overwritten_By_Rinex(rinex_directory, inputs)) {
            std::fprintf(stderr,
                         "ashtech: the input %s is a RINEX file in the output directory %s; "
                         "refusing to write over it\n",
                         input->c_str(), rinex_directory.c_str());
            return EXIT_USAGE;
        }
    }
    return std::nullopt;
}
