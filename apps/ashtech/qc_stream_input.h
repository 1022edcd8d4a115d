// The streams of the command line through the loaded module's decoder into
// a raw-epoch sink, with the decoder's reports counted on the way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decode/ashtech/raw_epoch_sink.h"
#include "rawfiles/input_plan.h"

struct Qc_Stream_Input {
    rawfiles::Input_Plan plan;  // read as one stream, in order
    int model_type = -1;
    std::optional<int> week_reference;
};

// What the inputs tell beside the stream: a fileset's site information.
struct Qc_Input_Facts {
    std::optional<double> antenna_height_m;  // the S file's, mean of before and after
};

// Runs the decoder over the files; each report's number goes to on_report
// (any thread). False with a message in error.
bool Decode_Into(const Qc_Stream_Input& input, Raw_Epoch_Sink& sink,
                 const std::function<void(int)>& on_report, std::string& error,
                 Qc_Input_Facts* facts = nullptr);
