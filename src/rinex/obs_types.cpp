/*
 * Builds tables that tie each observation type name to the receiver block and quantity its value
 * comes from, made afresh on each call with no shared state.
 */
#include "rinex/obs_types.h"

namespace rinex {

using observables::CA;
using observables::P1;
using observables::P2;

std::vector<Obs_Type> Types_2(bool dual, bool l1_from_p1) {
    if (!dual)
        return {{"C1", CA, Quantity::Code},
                {"L1", CA, Quantity::Phase},
                {"D1", CA, Quantity::Doppler},
                {"S1", CA, Quantity::Strength}};
    // The choice moves L1, D1 and S1 together, so phase, Doppler and strength share one block; C1
    // stays on C/A and P1 on P1 either way.
    const observables::Block l1 = l1_from_p1 ? P1 : CA;
    return {{"C1", CA, Quantity::Code},    {"P1", P1, Quantity::Code},
            {"P2", P2, Quantity::Code},    {"L1", l1, Quantity::Phase},
            {"L2", P2, Quantity::Phase},   {"D1", l1, Quantity::Doppler},
            {"D2", P2, Quantity::Doppler}, {"S1", l1, Quantity::Strength},
            {"S2", P2, Quantity::Strength}};
}

std::vector<Obs_Type> Types_3(char system, bool dual) {
    std::vector<Obs_Type> types = {{"C1C", CA, Quantity::Code},
                                   {"L1C", CA, Quantity::Phase},
                                   {"D1C", CA, Quantity::Doppler},
                                   {"S1C", CA, Quantity::Strength}};
    // A system other than 'G' keeps the four C/A types even when dual is set; a dual 'G' gets 4 +
    // 7 = 11.
    if (dual && system == 'G') {
        const std::vector<Obs_Type> p = {
            {"C1W", P1, Quantity::Code},     {"L1W", P1, Quantity::Phase},
            {"S1W", P1, Quantity::Strength}, {"C2W", P2, Quantity::Code},
            {"L2W", P2, Quantity::Phase},    {"D2W", P2, Quantity::Doppler},
            {"S2W", P2, Quantity::Strength}};
        types.insert(types.end(), p.begin(), p.end());
    }
    return types;
}

}  // namespace rinex
