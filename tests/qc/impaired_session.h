// The impaired Z-12 session of the tests, through the real framer, decoder
// and observables into the quality check.
#pragma once

#include "qc/accumulator.h"
#include "sample_generator/impairments.h"

namespace qc_test {

// The plan the tests share: slips of each kind on five satellites, multipath
// on another, a one-minute gap and a clock step.
impairments::Plan Standard_Plan();
// The satellites in view at the first epoch, highest first (the plan picks
// its victims among them).
std::vector<int> Satellites_At_Start(const impairments::Plan& plan);

// Decodes the plan's stream and collects it.
void Collect(const impairments::Plan& plan, qc::Session_Accumulator& session);
qc::Session_Report Check(const impairments::Plan& plan, const qc::Options& options = {});
// The standard plan's report, with the station's true position given
// (computed once).
const qc::Session_Report& Standard_Report();

}  // namespace qc_test
