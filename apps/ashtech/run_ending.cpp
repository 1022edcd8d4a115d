#include "run_ending.h"

#include <cstdio>

#include "commands.h"
#include "input_files.h"
#include "stop_signals.h"

namespace {

void Say(const std::string& line) {
    std::fprintf(stderr, "ashtech: %s\n", line.c_str());
}

std::string Input_Names(const std::vector<std::string>& inputs) {
    std::string names;
    for (const auto& input : inputs)
        names += (names.empty() ? "" : ", ") + input_files::Display_Name(input);
    return names;
}

bool Glonass_Model(const std::string& model) {
    return model == "gg24" || model == "z18";
}

}  // namespace

std::string Model_Hint(const Run_Summary& summary, const std::string& model) {
    if (model.empty()) return "";
    // Satellite numbers 33 to 57 in observations are GLONASS satellites;
    // GPS-only decoders reject them (report 202).
    constexpr int REPORT_SATELLITE_REJECTED = 202;
    if (!Glonass_Model(model) &&
        (summary.Any_Glonass() || summary.Reports(REPORT_SATELLITE_REJECTED) > 0))
        return "the data look like a GPS+GLONASS receiver (--model gg24 or z18), not " + model;
    return "";
}

int End_Run(Module_Session& session, const Session_Options& options, const Run_Ending& ending) {
    const bool interrupted = ending.signal_is_interruption && stop_signals::Stop_Requested();
    const std::string failure = session.Failure();
    const bool no_data = !ending.inputs.empty() && !interrupted && failure.empty() &&
                         session.Summary().Messages() == 0 &&
                         session.Summary().Blocks("obs") == 0 &&
                         session.Summary().Blocks("pos") == 0;
    session.Finish_Output(!interrupted && failure.empty());
    if (!options.quiet) std::fputs(session.Summary_Text().c_str(), stderr);

    int status = EXIT_OK;
    if (session.Output_Failed()) {
        Say(session.Output_Error());
        status = EXIT_FAILED;
    }
    if (!failure.empty()) {
        Say(failure);
        status = EXIT_FAILED;
    }
    if (no_data) {
        Say("no receiver data found in " + Input_Names(ending.inputs));
        status = EXIT_FAILED;
    }
    if (std::string hint = Model_Hint(session.Summary(), ending.model); !hint.empty()) Say(hint);
    return interrupted ? stop_signals::Exit_Status(status) : status;
}
