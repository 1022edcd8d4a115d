// MP1 and MP2 against time, one strip per satellite on a common scale.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "qc/chart_frame.h"
#include "qc/plot_style.h"
#include "qc/plots.h"

namespace qc {

namespace {
// Each strip with its gap takes 56 units of height; the page height and the top of each strip both
// rest on this sum.
constexpr double STRIP = 48, GAP = 8;
constexpr const char* MP1_COLOUR = "#1f77b4";
constexpr const char* MP2_COLOUR = "#ff7f0e";

// The curve in pieces, broken where the thinned series jumps in time.
void Curve(Svg& svg, const Chart_Frame& f, const std::vector<Multipath_Point>& points, bool second,
           double limit, const std::string& colour) {
    // The mean spacing, gaps included. A single point has no spacing, and the test also avoids
    // dividing by zero.
    const double spacing = points.size() > 1 ? (points.back().time - points.front().time) /
                                                   static_cast<double>(points.size() - 1)
                                             : 0.0;
    Svg::Points piece;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // At a mean spacing of 30 s the curve breaks where neighbours are more than 91 s apart.
        // The extra second keeps very dense series from breaking at small irregularities.
        if (i && points[i].time - points[i - 1].time > 3.0 * spacing + 1.0) {
            svg.Polyline(piece, colour, 1.0);
            piece.clear();
        }
        // Values beyond the scale are drawn at the strip's edge, so an outlier can't run into the
        // neighbouring strips.
        const double v = std::clamp<double>(second ? points[i].mp2 : points[i].mp1, -limit, limit);
        piece.emplace_back(f.X(points[i].time), f.Y(v));
    }
    // The loop draws a piece only when a gap ends it, so the last one is still pending here.
    svg.Polyline(piece, colour, 1.0);
}
}  // namespace

std::string Multipath_Svg(const Session_Report& report) {
    // Pointers into the report, which outlives this call; satellites without a series get no
    // strip.
    std::vector<const Satellite_Report*> shown;
    for (const Satellite_Report& sat : report.satellites)
        if (!sat.multipath.empty()) shown.push_back(&sat);
    const double rms = std::max(report.mp1.rms, report.mp2.rms);
    // Four times the larger RMS, rounded up to the next half metre and at least 0.5 m. An RMS of
    // 0.3 m gives 1.2, hence a limit of 1.5 m.
    const double limit = std::max(0.5, std::ceil(4.0 * rms * 2.0) / 2.0);
    const double top = 46;
    // Room for at least one strip is kept, as the message for an empty chart is written there.
    const double height = top + std::max<std::size_t>(1, shown.size()) * (STRIP + GAP) + 56;
    Svg svg(860, height, "multipath", "Multipath MP1 and MP2 against time");
    svg.Text(20, 22, fmt::format("Multipath (m, strips ±{:g} m)", limit), 15, "start", INK);
    svg.Line(560, 18, 580, 18, MP1_COLOUR, 2).Text(584, 22, "MP1", 11);
    svg.Line(630, 18, 650, 18, MP2_COLOUR, 2).Text(654, 22, "MP2", 11);
    if (shown.empty())
        svg.Text(
            80, top + 30,
            report.dual ? "no dual-frequency arcs long enough" : "single frequency: no MP1/MP2",
            12);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Satellite_Report& sat = *shown[i];
        Chart_Frame f;
        f.left = 100, f.width = 670, f.top = top + i * (STRIP + GAP), f.height = STRIP;
        // At least one second wide, so a session of a single epoch still has a time range to map.
        f.x_min = report.first, f.x_max = std::max(report.last, report.first + 1);
        f.y_min = -limit, f.y_max = limit;
        svg.Rect(f.left, f.top, f.width, f.height, i % 2 ? "#fafafa" : "#f3f6fa", GRID_COLOUR);
        svg.Line(f.left, f.Y(0), f.left + f.width, f.Y(0), "#bbbbbb", 0.6);
        svg.Text(f.left - 40, f.top + STRIP / 2 + 4, sat.name, 12, "end", INK);
        for (const double v : {-limit, 0.0, limit}) {
            svg.Line(f.left - 3, f.Y(v), f.left, f.Y(v), INK, 0.8);
            svg.Text(f.left - 5, f.Y(v) + 3, fmt::format("{:g}", v), 9, "end");
        }
        svg.Text(f.left + f.width + 8, f.top + 18, fmt::format("{:.2f}", sat.mp1.rms), 10, "start",
                 MP1_COLOUR);
        svg.Text(f.left + f.width + 8, f.top + 34, fmt::format("{:.2f}", sat.mp2.rms), 10, "start",
                 MP2_COLOUR);
        svg.Open_Group("track", sat.name);
        // MP2 first, so that MP1 stays in sight on top of it.
        Curve(svg, f, sat.multipath, true, limit, MP2_COLOUR);
        Curve(svg, f, sat.multipath, false, limit, MP1_COLOUR);
        svg.Close_Group();
        // All strips share one time range, so a single axis below the last one serves them all.
        // Its frame has no height, only the position and width of the strip.
        if (i + 1 == shown.size()) {
            Chart_Frame axis = f;
            axis.top = f.top + f.height + GAP;
            axis.height = 0;
            axis.Draw_Time(svg, "");
        }
    }
    return svg.Finish();
}

}  // namespace qc
