// A second receiver under the same sky: the plan of a receiver at a given
// east/north/up offset from another, and the Earth-fixed position of a plan's
// receiver, from which the true baseline follows.
#pragma once

#include "sample_streams.h"
#include "scenario.h"

namespace sample_streams {

Plan Offset_Plan(const Plan& base, double east_m, double north_m, double up_m);
scenario::Vec3 Receiver_Of(const Plan& plan);

}  // namespace sample_streams
