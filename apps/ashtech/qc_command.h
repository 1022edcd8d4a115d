// ashtech qc: the quality report of a session (text summary, JSON, pictures).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "observables/observables.h"

struct Qc_Options {
    std::vector<std::string> files;
    bool recursive = false;
    bool quiet = false;                // no text report on standard output
    observables::Options observables;  // --code, --clock-steps
    std::string model;
    std::string week_ref;
    double mask_deg = 10.0;
    std::string json_path;
    std::string plots_dir;
    std::string position;  // "X,Y,Z" in m
};

// The subcommand on the program's command line; Run when it was chosen.
class Qc_Command {
  public:
    explicit Qc_Command(CLI::App& app);
    bool Chosen() const { return command_->parsed(); }
    int Run() const;

  private:
    CLI::App* command_;
    Qc_Options options_;
};
