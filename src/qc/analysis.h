// The quality figures of a collected session.
#pragma once

#include <vector>

#include "qc/accumulator.h"
#include "qc/session_report.h"

namespace qc {

Session_Report Analyse(const Session_Data& data, const Options& options);

// The pieces, each filling its part of the report.
void Span_Figures(const Session_Data& data, Session_Report& report);
// Clock offset, drift and the steps the conversion found (and took out, so
// that they cut no arc).
void Clock_Figures(const Session_Data& data, Session_Report& report);
void Position_Figures(const Session_Data& data, const Options& options, Session_Report& report);
void Satellite_Figures(const Session_Data& data, const Options& options, Session_Report& report);

inline int Elevation_Bin(double elevation_deg) {
    int bin = static_cast<int>(elevation_deg / 10.0);
    return bin < 0 ? 0 : bin >= ELEVATION_BINS ? ELEVATION_BINS - 1 : bin;
}

}  // namespace qc
