// The summary for people: a header block, one line per satellite, and the
// session's SUM line in its familiar column order.
#pragma once

#include <string>

#include "qc/session_report.h"

namespace qc {

std::string Text_Summary(const Session_Report& report);
// "SUM yy mm dd hh:mm yy mm dd hh:mm hrs dt #expt #have % mp1 mp2 o/slps"
std::string Sum_Line(const Session_Report& report);

}  // namespace qc
