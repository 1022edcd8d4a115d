// index.html: the summary table and every picture on one page, with nothing
// loaded from elsewhere (the pictures are inline, the style is in the page).
#pragma once

#include <string>
#include <vector>

#include "qc/plots.h"
#include "qc/session_report.h"

namespace qc {

std::string Index_Html(const Session_Report& report, const std::vector<Picture>& pictures);

}  // namespace qc
