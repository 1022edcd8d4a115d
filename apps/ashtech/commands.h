// The subcommands of the ashtech program and their options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module_session.h"
#include "rawfiles/input_plan.h"
#include "rinex_output.h"
#include "rtcm_service.h"

// Exit statuses.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;  // input unreadable, output unwritable, no data, receiver trouble
constexpr int EXIT_USAGE = 2;   // bad options, output that would overwrite an input

struct Recording_Options {
    std::string directory;  // empty: no recording
    std::string site;       // empty: the site of the stream
    unsigned period_hours = 1;
    std::optional<double> antenna_height;  // --antenna-height, for the S files
};

struct Decode_Options {
    std::vector<std::string> files;  // streams, B files, folders of filesets
    bool recursive = false;          // folders with their subfolders
    int model_type = -1;             // -1: the module's selection list
    std::string model_name;          // as given with --model, "" for none
    std::optional<int> week_reference;
    Recording_Options recording;
    Rinex_Settings rinex;
    Session_Options session;
};

struct Log_Options {
    std::string serial;  // DEVICE[:BAUD]
    std::string tcp;     // HOST:PORT
    int model_type = 30;
    std::string model_name;
    std::optional<double> interval_s;
    std::optional<int> elevation_deg;
    std::optional<int> week_reference;            // default: the computer's clock
    std::optional<unsigned long> receiver_speed;  // baud; only on request
    double start_timeout_s = 10.0;                // for the receiver's first reply
    Recording_Options recording;
    Rinex_Settings rinex;
    Serve_Settings rtcm;  // no URLs: no RTCM
    Session_Options session;
};

struct Replay_Options {
    std::vector<std::string> files;  // one receiver each; FILE or FILE@MODEL
    int model_type = 30;
    std::optional<int> week_reference;
    Session_Options session;
};

int Run_Decode(const Decode_Options& options, const rawfiles::Input_Plan& plan);
int Run_Log(const Log_Options& options);
int Run_Replay(const Replay_Options& options);

// Model names of the command line and the module's model types.
std::optional<int> Model_Type(const std::string& name);
const char* Model_Choices();
