// Signal strength (S1) against elevation: every satellite's points, and the
// session's mean per 10-degree bin.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "qc/chart_frame.h"
#include "qc/plot_style.h"
#include "qc/plots.h"

namespace qc {

std::string Strength_Svg(const Session_Report& report) {
    Chart_Frame f;
    f.width = 700, f.height = 320, f.x_min = 0, f.x_max = 90;
    // The limits start crossed, so that they stay crossed when no point has a strength above 0; an
    // snr of 0 or less counts as no value here and in the loops below.
    double low = 1e9, high = -1e9;
    for (const Satellite_Report& sat : report.satellites)
        for (const Track_Point& p : sat.track)
            if (p.snr > 0) low = std::min<double>(low, p.snr), high = std::max<double>(high, p.snr);
    // Without a single strength the axis still needs a range for Draw.
    if (low > high) low = 20, high = 60;
    // Both ends go outward to a multiple of 5 and then 5 further: strengths from 31.2 to 52.4 give
    // an axis from 25 to 60.
    f.y_min = std::floor(low / 5) * 5 - 5, f.y_max = std::ceil(high / 5) * 5 + 5;
    // The legend: columns of LEGEND_ROWS names beside the chart.
    constexpr int LEGEND_ROWS = 22;
    // This must use the same test as the drawing loop, or the width kept for the legend would not
    // fit the names written.
    std::size_t shown = 0;
    for (const Satellite_Report& sat : report.satellites)
        shown += std::any_of(sat.track.begin(), sat.track.end(),
                             [](const Track_Point& p) { return p.snr > 0; });
    // 22 names fit one column and 23 need two, 112 wide; with no names one column's width is kept.
    const double columns = std::max<double>(1, std::ceil(shown / double(LEGEND_ROWS)));
    Svg svg(f.left + f.width + 24 + 56 * columns, f.top + f.height + 50, "strength",
            "Signal strength against elevation");
    f.Draw(svg, "elevation (°)", "S1 (dB-Hz)");
    int index = 0;
    for (const Satellite_Report& sat : report.satellites) {
        const bool any = std::any_of(sat.track.begin(), sat.track.end(),
                                     [](const Track_Point& p) { return p.snr > 0; });
        // A satellite without strengths does not advance index, so colours and legend places
        // follow on without holes.
        if (!any) continue;
        const std::string colour = Satellite_Colour(index);
        svg.Open_Group("track", sat.name);
        for (const Track_Point& p : sat.track)
            if (p.snr > 0 && p.elevation >= 0)
                Satellite_Marker(svg, sat.system, f.X(p.elevation), f.Y(p.snr), 1.6, colour);
        svg.Close_Group();
        // Index 22 gives row 0 of column 1: the remainder picks the row, the integer division
        // below the column.
        const double ly = f.top + 10 + 14 * (index % LEGEND_ROWS);
        const double lx = f.left + f.width + 16 + 56 * (index / LEGEND_ROWS);
        Satellite_Marker(svg, sat.system, lx, ly - 4, 4, colour);
        svg.Text(lx + 8, ly, sat.name, 10);
        ++index;
    }
    svg.Open_Group("bins");
    Svg::Points means;
    for (int b = 0; b < ELEVATION_BINS; ++b) {
        const Mean_Sigma& s = report.s1_by_elevation[b];
        // An empty bin has no mean to draw; the line then joins its neighbours directly.
        if (!s.count) continue;
        // The mean stands at the middle of its bin, so bin 3 is drawn at 35 degrees.
        means.emplace_back(f.X(b * 10 + 5), f.Y(s.mean));
        svg.Line(f.X(b * 10 + 5), f.Y(s.mean - s.sigma), f.X(b * 10 + 5), f.Y(s.mean + s.sigma),
                 INK, 1.2);
    }
    svg.Polyline(means, INK, 2.0);
    // With a single filled bin Polyline draws nothing, and this circle alone marks the mean.
    for (const auto& [x, y] : means) svg.Circle(x, y, 3.5, INK);
    svg.Close_Group();
    svg.Text(f.left + f.width, f.top - 10, "black: mean ± σ per 10° bin", 11, "end");
    return svg.Finish();
}

}  // namespace qc
