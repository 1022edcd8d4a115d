// ashtech rtcm: recorded receiver streams and raw files to one RTCM 3 file;
// and the RTCM content options that serve and log --rtcm share.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "recorded_input.h"
#include "rtcm/rtcm_writer.h"

struct Rtcm_Settings {
    rtcm::Options writer;
    std::string from_text, to_text, position_text;
    std::optional<double> antenna_height;
};

// The options of what the frames hold (messages, station, time window);
// to_name: the option of the window's end ("--to", or "--until" where --to
// names outputs).
void Add_Rtcm_Content_Options(CLI::App& command, Rtcm_Settings& settings,
                              const std::string& to_name = "--to");
// Completes the writer's options from the texts; false with a message.
bool Resolve_Rtcm_Settings(Rtcm_Settings& settings, std::string& error);
// The antenna height of a fileset's S file where the command line gives none.
void Take_Rtcm_Site_Information(const rawfiles::Prepared_Input& input, rtcm::Options& writer);

class Rtcm_Command {
  public:
    explicit Rtcm_Command(CLI::App& app);
    std::optional<int> Run_If_Chosen();

  private:
    CLI::App* command_;
    Recorded_Input input_;
    std::string output_;
    bool quiet_ = false;
    Rtcm_Settings settings_;
};
