// The header of an observation file: one table of header lines per RINEX
// version, each line made from what the file's epochs showed (the summary)
// and what comes from outside them (the context).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "observables/observables.h"
#include "rinex/obs_types.h"
#include "rinex/rinex_options.h"

namespace rinex {

// What the header takes from outside the epochs.
struct Obs_Header_Context {
    Raw_Identity identity;
    bool has_identity = false;
    int leap_seconds = 0;                 // 0: unknown
    std::map<int, int> glonass_channels;  // slot -> frequency number, from the ephemerides
    std::map<int, int> almanac_channels;  // slot -> frequency number, from the almanac
    std::vector<observables::Clock_Jump> clock_jumps;
    std::string marker;  // the first epoch's marker name
    // The mark's own position (its fixes' mean), when the file holds one
    // named mark alone or its first occupation's is known.
    std::optional<std::array<double, 3>> position;
    // All the clock jumps (clock_jumps holds the first of them), and whether
    // 1-ms steps were found and taken out.
    std::size_t clock_jump_count = 0;
    bool clock_steps_repaired = false;
};

// What the epochs of one file showed.
struct Obs_Summary {
    bool dual = false;
    bool has_gps = false, has_glonass = false;
    bool phase_wrapped = false;
    int first_week = 0, last_week = 0;
    double first_sow = 0.0, last_sow = 0.0;
    double interval_s = 0.0;  // smallest step between epochs, 0 unknown
    std::set<int> glonass_slots;
    const std::vector<Obs_Type>* types_2 = nullptr;
    const std::vector<Obs_Type>* types_g = nullptr;
    const std::vector<Obs_Type>* types_r = nullptr;
};

// The 42 columns of an APPROX POSITION XYZ line.
std::string Position_Fields(const std::array<double, 3>& xyz);

std::string Obs_Header(const Options& options, const Obs_Summary& summary,
                       const Obs_Header_Context& context);

}  // namespace rinex
