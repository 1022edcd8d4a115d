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

// Runs the decoder over the files; each report's number goes to on_report
// (any thread). False with a message in error.
bool Decode_Into(const Qc_Stream_Input& input, Raw_Epoch_Sink& sink,
                 const std::function<void(int)>& on_report, std::string& error);
