// The impaired Z-12 session of the tests, through the real framer, decoder
// and observables into the quality check.
#pragma once

#include <map>

#include "qc/accumulator.h"
#include "sample_generator/impairments.h"

namespace qc_test {

// The plan the tests share: slips of each kind on five satellites, multipath
// on another, a one-minute gap and a clock step.
impairments::Plan Standard_Plan();
// The satellites in view at the first epoch, highest first (the plan picks
// its victims among them).
std::vector<int> Satellites_At_Start(const impairments::Plan& plan);

// Observations above the mask counted from the sky the session was built
// from, apart from the quality check: over the session's grid of epochs
// (expected) and over the epochs sent (have: the receiver tracks its 12
// highest satellites down to 5 degrees), by PRN.
struct Sky_Count {
    std::map<int, std::size_t> expected, have;
    std::size_t total_expected = 0, total_have = 0;
};
Sky_Count Count_From_Sky(const impairments::Plan& plan, double mask_deg);

// Decodes the plan's stream and collects it.
void Collect(const impairments::Plan& plan, qc::Session_Accumulator& session);
qc::Session_Report Check(const impairments::Plan& plan, const qc::Options& options = {});
// The standard plan's report, with the station's true position given
// (computed once).
const qc::Session_Report& Standard_Report();

}  // namespace qc_test
