// ashtech rinex: recorded receiver streams to RINEX observation and
// navigation files; and the --rinex option of decode and log.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "rinex_output.h"

struct Rinex_Command_Options {
    std::vector<std::string> files;  // streams, B files, folders of filesets
    bool recursive = false;
    std::string model;
    std::string week_ref;
    bool quiet = false;
    bool antenna_height_given = false;
    Rinex_Settings rinex;
    // Batch: every fileset on its own, several at a time.
    unsigned jobs = 0;  // 0: the number of cores
    std::string shard;  // "K/N"
    // The options as given, without inputs, -r, -o, --jobs and --shard: what
    // the conversion of one fileset of a batch is run with.
    std::vector<std::string> forwarded;
};

// The rinex subcommand and its options; Run_Rinex_If_Chosen runs it after
// parsing when it was chosen (the exit status then), else nothing.
class Rinex_Command {
  public:
    explicit Rinex_Command(CLI::App& app);
    std::optional<int> Run_If_Chosen();

  private:
    CLI::App* command_;
    Rinex_Command_Options options_;
};

// --code and --clock-steps: how the observables are formed (rinex, qc, rtcm,
// serve and the RINEX files of decode and log).
void Add_Observable_Options(CLI::App& command, observables::Options& options);
// --rinex DIR and the settings of the files, for decode and log.
void Add_Rinex_Output_Options(CLI::App& command, Rinex_Settings& settings);
// The content options that every RINEX-writing command takes; the time
// window only where no --from/--to of the command's records exists.
void Add_Rinex_Content_Options(CLI::App& command, Rinex_Settings& settings, bool with_window);

int Run_Rinex(Rinex_Command_Options& options);
