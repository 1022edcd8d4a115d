// The program's inputs through the raw-file reader: stream files, B files,
// filesets and folders of them as one byte source for the module's decoder.
// Every command that reads recorded data (decode, replay, rinex, qc) opens
// its inputs here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rawfiles/input_plan.h"
#include "rawfiles/raw_input.h"

class Ashtech;

namespace raw_inputs {

// The byte source of the plan's inputs and what the decoder needs to know of
// the files; prints why on standard error and gives nullopt when refused.
std::optional<rawfiles::Prepared_Input> Open(const rawfiles::Input_Plan& plan,
                                             std::optional<int> week_reference);
// One receiver of a replay: a stream file, or one fileset.
struct Replay_Input {
    std::string tag;  // the file that names it
    int model_type = 30;
    rawfiles::Prepared_Input input;  // its pausable source and what its files tell
};
// The receivers of one planned replay argument: a stream file or a B file
// gives one, a folder one per fileset.
std::vector<Replay_Input> Replay_Inputs(const rawfiles::Planned_Input& argument, int model_type,
                                        std::optional<int> week_reference);
// The model type to start the decoder with: the one asked for, else the
// receiver a B header names, else -1 (the module's selection list).
int Model_For(const rawfiles::Prepared_Input& input, int asked);
// The site to record under: the asked one, the B file name's, or the first
// position message's of the streams.
std::string Recording_Site(const rawfiles::Prepared_Input& input, const std::string& asked);

}  // namespace raw_inputs
