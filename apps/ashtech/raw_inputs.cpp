/*
 * Turns planned inputs into prepared byte sources and settles what the command line left open
 * about them. Open joins a whole plan into one source, while Replay_Inputs prepares each piece
 * alone, so that each receiver can be paused by itself. In Model_For and Recording_Site the value
 * asked for wins over what the files tell; in Replay_Inputs the files' model wins and the argument
 * is the fallback.
 */
#include "raw_inputs.h"

#include <cstdio>

#include "recording_setup.h"

namespace raw_inputs {

std::optional<rawfiles::Prepared_Input> Open(const rawfiles::Input_Plan& plan,
                                             std::optional<int> week_reference) {
    rawfiles::Raw_Input_Options options;
    options.week_reference = week_reference;
    rawfiles::Prepared_Input input = rawfiles::Prepare_Plan(plan, options);
    if (!input.ok) {
        std::fprintf(stderr, "ashtech: %s\n", input.error.c_str());
        return std::nullopt;
    }
    return input;
}

std::vector<Replay_Input> Replay_Inputs(const rawfiles::Planned_Input& argument, int model_type,
                                        std::optional<int> week_reference) {
    rawfiles::Raw_Input_Options options;
    options.week_reference = week_reference;
    options.pausable = true;
    std::vector<Replay_Input> receivers;
    for (rawfiles::Input_Piece& piece : rawfiles::Pieces_Of(argument)) {
        Replay_Input r;
        // Copied before the next line moves the piece away.
        r.tag = piece.path;
        r.input = rawfiles::Prepare_Pieces({std::move(piece)}, options);
        if (!r.input.ok) continue;
        r.model_type = r.input.model_type.value_or(model_type);
        receivers.push_back(std::move(r));
    }
    return receivers;
}

int Model_For(const rawfiles::Prepared_Input& input, int asked) {
    if (asked >= 0) return asked;
    return input.model_type.value_or(-1);
}

std::string Recording_Site(const rawfiles::Prepared_Input& input, const std::string& asked) {
    if (!asked.empty()) return asked;
    for (const rawfiles::Input_Piece& piece : input.pieces) {
        // The first stream ends the search, so a named fileset behind it does not count and the
        // site comes from the streams' position messages.
        if (!piece.is_fileset) break;
        if (piece.set.named) return piece.set.name.site;
    }
    std::vector<std::string> streams;
    for (const rawfiles::Input_Piece& piece : input.pieces)
        if (!piece.is_fileset) streams.push_back(piece.path);
    return streams.empty() ? std::string() : recording_setup::First_Site(streams);
}

}  // namespace raw_inputs
