// The inputs of a command resolved once, before anything is opened for
// writing: each argument's kind (by content first, name second), the
// filesets it stands for, the receiver its B header names, whether it can be
// read (or why not), whether the run is a batch, and every file the run
// reads, so that no output is ever written over one of them.
//
//   rawfiles::Input_Plan plan = rawfiles::Plan_Inputs(arguments, {.recursive = r});
//   if (!plan.Ok()) fail(plan.error);            // "cannot read FILE: reason"
//   guard outputs against plan.reads;
//   rawfiles::Prepared_Input in = rawfiles::Prepare_Plan(plan, options);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rawfiles/b_file.h"
#include "rawfiles/fileset.h"
#include "rawfiles/input_kind.h"
#include "rawfiles/raw_input.h"

namespace rawfiles {

struct Plan_Options {
    bool recursive = false;    // folders with their subfolders
    bool batch_asked = false;  // --jobs, --shard, --batch: each fileset on its own
};

struct Planned_Input {
    std::string argument;  // as given ("-" for standard input)
    std::string path;      // what is opened ("/dev/stdin" for "-")
    Input_Kind kind = Input_Kind::Refused;
    std::string reason;             // why it is refused or unreadable
    std::vector<Fileset> filesets;  // a B file's one, a folder's every one
    // The receiver the (first) B header names; nullopt for a stream, whose
    // model the command line gives.
    std::optional<int> model_type;
    std::optional<B_Header> header;
};

struct Input_Plan {
    std::vector<Planned_Input> inputs;
    std::string error;  // the first refusal, naming its file; empty when every input is taken
    bool Ok() const { return error.empty(); }
    // Every input is a B file or a folder of filesets: they name their receivers.
    bool names_receivers = false;
    // Folders, several B files, or a batch asked for: each fileset on its own.
    bool batch = false;
    // In reading order: stream files as they are, filesets one by one.
    std::vector<Input_Piece> pieces;
    // Every file the run reads (B, E, S and almanac files, each stream; "-"
    // for standard input) and every folder it takes filesets from: no output
    // may be one of them.
    std::vector<std::string> reads;
    // What finding the filesets noted, said by Prepare_Plan or Report_Plan.
    std::vector<Report> notes;

    // The filesets of every input, in order.
    std::vector<Fileset> Filesets() const;
    // The receiver the first B header names (for a run of filesets).
    std::optional<int> Model_Type() const;
    // The arguments as given, for messages.
    std::vector<std::string> Arguments() const;
};

// The pieces one planned input stands for (none when it is refused).
std::vector<Input_Piece> Pieces_Of(const Planned_Input& input);

// Nothing is reported: a refusal's text is in error, and the caller says it.
Input_Plan Plan_Inputs(const std::vector<std::string>& arguments, const Plan_Options& options);

// Says what the plan noted and refused (the raw-file readers' reports).
void Report_Plan(const Input_Plan& plan);
// The byte source of a plan's pieces and what the decoder needs first.
Prepared_Input Prepare_Plan(const Input_Plan& plan, const Raw_Input_Options& options);

}  // namespace rawfiles
