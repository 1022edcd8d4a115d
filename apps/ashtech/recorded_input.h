// Recorded inputs (streams, B files, filesets) through the module's decoder
// into one raw-epoch sink, as `ashtech rinex` reads them: for the commands
// that turn the decoder's epochs into another output (rtcm, serve).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decode/ashtech/raw_epoch_sink.h"
#include "rawfiles/raw_input.h"

struct Recorded_Input {
    std::vector<std::string> files;
    bool recursive = false;
    std::string model;     // needed for streams
    std::string week_ref;  // GPS week or date
};

namespace CLI {
class App;
class Option;
}  // namespace CLI
// FILES, -r, --model and --week-ref; files_help says what the files are.
// Returns the files' option.
CLI::Option* Add_Recorded_Input_Options(CLI::App& command, Recorded_Input& input,
                                        const char* files_help);

// The sink for the input as prepared (its S file, B header); null to stop.
using Sink_Maker = std::function<Raw_Epoch_Sink*(const rawfiles::Prepared_Input&)>;

// Checks the inputs against the output, opens them, decodes them into the
// sink until they end (or Ctrl-C). Returns the exit status; messages on
// standard error. `output` is the file written (for the overwrite guard).
int Run_Recorded_Input(const Recorded_Input& input, const std::string& output,
                       const Sink_Maker& make_sink);
