// The tracking timeline: one row per satellite, its tracked spans as bars,
// slips as red ticks, the session's gaps shaded.
#include <fmt/format.h>

#include <algorithm>

#include "qc/chart_frame.h"
#include "qc/plot_style.h"
#include "qc/plots.h"

namespace qc {

std::string Timeline_Svg(const Session_Report& report) {
    constexpr double ROW = 16;
    // An empty report still gets one row, so the chart keeps a height of 16.
    const std::size_t rows = std::max<std::size_t>(1, report.satellites.size());
    Chart_Frame f;
    f.left = 60, f.top = 40, f.width = 720, f.height = rows * ROW;
    // The time axis spans at least one second, even when the session has a single epoch.
    f.x_min = report.first, f.x_max = std::max(report.last, report.first + 1);
    Svg svg(f.left + f.width + 30, f.top + f.height + 56, "timeline", "Tracking timeline");
    svg.Text(20, 22, "Tracking (bars: data, red: cycle slips, grey: gaps)", 15, "start", INK);
    f.Draw_Time(svg, "");
    // The gaps are drawn first, so that bars and ticks lie over the grey.
    for (const Gap& g : report.gaps)
        svg.Rect(f.X(g.start), f.top, f.X(g.start + g.length_s) - f.X(g.start), f.height,
                 "#e0e0e0");
    for (std::size_t i = 0; i < report.satellites.size(); ++i) {
        const Satellite_Report& sat = report.satellites[i];
        // The third satellite, i = 2, has its row at 40 + 32 = 72 and its bars from 75 to 85.
        const double y = f.top + i * ROW;
        svg.Text(f.left - 8, y + ROW - 4, sat.name, 11, "end", INK);
        // A satellite without tracked spans keeps its named row but gets neither bars nor ticks.
        if (sat.tracked.empty()) continue;
        svg.Open_Group("track", sat.name);
        const std::string colour = sat.system == 'R' ? "#2ca02c" : "#1f77b4";
        for (const auto& [from, to] : sat.tracked)
            svg.Rect(f.X(from), y + 3, std::max(1.0, f.X(to) - f.X(from)), ROW - 6, colour);
        // Ticks follow the bars to lie on top, and reach 2 pixels beyond them above and below.
        for (const Slip& slip : sat.slips)
            svg.Line(f.X(slip.time), y + 1, f.X(slip.time), y + ROW - 1, SLIP_COLOUR, 2.0);
        svg.Close_Group();
    }
    return svg.Finish();
}

}  // namespace qc
