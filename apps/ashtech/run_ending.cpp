/*
 * Turns the state of a closed module session into output, messages and an exit status. End_Run
 * first decides whether the run was interrupted, failed or found no data, and only then lets the
 * session keep or drop its output. The summary and the error lines follow on standard error.
 * Model_Hint adds advice when the receiver's identification or the kinds of data contradict the
 * chosen model, without changing the status.
 */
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

// The low byte comes first: 0x3247 gives 0x47 'G', then 0x32 '2', so "G2".
std::string Identification_Letters(unsigned code) {
    if (code == 0) return "";
    return {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8 & 0xFF)};
}

std::string Model_Hint(const Run_Summary& summary, const std::string& model,
                       const std::string& identification) {
    if (model.empty()) return "";
    // The receiver-type letters of the identification reply and the models they stand for.
    static const struct {
        const char* letters;
        std::vector<std::string> models;
    } families[] = {
        {"ZM", {"z12", "nd2200"}}, {"UZ", {"uz12", "zfx", "nd2204"}},
        {"18", {"z18"}},           {"G2", {"gg24"}},
        {"SC", {"sca12"}},
    };
    for (const auto& family : families) {
        // Known letters settle the question either way: "UZ" with model z12 names uz12, zfx and
        // nd2204, while "UZ" with zfx returns no hint. Only unknown or missing letters reach the
        // GLONASS test below.
        if (identification != family.letters) continue;
        for (const auto& m : family.models)
            if (m == model) return "";
        std::string names;
        for (const auto& m : family.models) names += (names.empty() ? "" : " or ") + m;
        return "the receiver identified itself as type " + identification +
               ": the data look like --model " + names + ", not " + model;
    }
    // Satellite numbers 33 to 57 in observations are GLONASS satellites;
    // GPS-only decoders reject them (report 202). SNG and SAG are GLONASS
    // ephemerides and almanacs.
    constexpr int REPORT_SATELLITE_REJECTED = 202;
    const bool glonass = summary.Any_Glonass() || summary.Reports(REPORT_SATELLITE_REJECTED) > 0 ||
                         summary.Message_Count("SNG") > 0 || summary.Message_Count("SAG") > 0;
    if (glonass && !Glonass_Model(model))
        return "the data look like a GPS+GLONASS receiver (--model gg24 or z18), not " + model;
    return "";
}

int End_Run(Module_Session& session, const Session_Options& options, const Run_Ending& ending) {
    const bool interrupted = ending.signal_is_interruption && stop_signals::Stop_Requested();
    const std::string failure = session.Failure();
    // Messages whose checksums all failed are no data either.
    const bool no_data = !ending.inputs.empty() && !interrupted && failure.empty() &&
                         session.Summary().Records() == 0;
    // The output is kept only after a clean run with data. This has to come before Output_Failed
    // is asked, because finishing can itself fail.
    session.Finish_Output(!interrupted && failure.empty() && !no_data);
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
    // Printed after successful runs too, since a wrong model may still decode some records.
    if (std::string hint = Model_Hint(session.Summary(), ending.model, ending.identification);
        !hint.empty())
        Say(hint);
    return interrupted ? stop_signals::Exit_Status(status) : status;
}
