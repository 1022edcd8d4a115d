/*
 * Accepts a position record only with a usable PDOP, finite coordinates and at least one nonzero
 * coordinate.
 */
#include "observables/position_fix.h"

#include <cmath>

namespace observables {

bool Has_Fix(const PBN_RECORD& p) {
    if (p.pdop == 0 || p.pdop == PDOP_NO_SOLUTION) return false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return p.x != 0.0 || p.y != 0.0 || p.z != 0.0;
}

}  // namespace observables
