// The pictures of a session's quality, each an SVG document: the skyplot,
// signal strength against elevation, multipath against time, the tracking
// timeline and the position scatter. Every satellite drawn is one group of
// class "track" with its name in data-satellite.
#pragma once

#include <string>
#include <vector>

#include "qc/session_report.h"

namespace qc {

std::string Skyplot_Svg(const Session_Report& report);
std::string Strength_Svg(const Session_Report& report);
std::string Multipath_Svg(const Session_Report& report);
std::string Timeline_Svg(const Session_Report& report);
std::string Position_Svg(const Session_Report& report);

struct Picture {
    std::string file;   // "skyplot.svg"
    std::string title;  // for the page
    std::string svg;
};

std::vector<Picture> All_Pictures(const Session_Report& report);

}  // namespace qc
