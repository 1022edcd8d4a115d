// The whole report as one JSON document (schema "ashtech-qc/1", described in
// the README).
#pragma once

#include <string>

#include "qc/session_report.h"

namespace qc {

constexpr const char* JSON_SCHEMA = "ashtech-qc/1";

std::string Json_Report(const Session_Report& report);

}  // namespace qc
