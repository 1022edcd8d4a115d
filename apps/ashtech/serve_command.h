// ashtech serve: RTCM 3 from a live receiver or a recorded one (at its own
// pace or at full speed) to files, a TCP server, an NTRIP caster and NTRIP
// sources at once.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "recorded_input.h"
#include "rtcm_service.h"

class Serve_Command {
  public:
    explicit Serve_Command(CLI::App& app);
    std::optional<int> Run_If_Chosen();

  private:
    CLI::App* command_;
    Recorded_Input input_;
    std::string serial_, tcp_;
    Serve_Settings settings_;
    unsigned wait_for_clients_ = 0;
    double wait_timeout_s_ = 30.0;
};

// --rtcm URL and its settings, for log.
void Add_Log_Rtcm_Options(CLI::App& command, Serve_Settings& settings);
