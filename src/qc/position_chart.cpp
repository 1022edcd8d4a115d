// The receiver's positions about their mean, north against east, on one scale.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "qc/chart_frame.h"
#include "qc/plot_style.h"
#include "qc/plots.h"

namespace qc {

std::string Position_Svg(const Session_Report& report) {
    const Position_Report& p = report.position;
    // The floor of 0.1 m keeps the axes from collapsing when there are no points or they all
    // coincide.
    double extent = 0.1;
    for (const auto& [north, east] : p.scatter)
        extent = std::max(
            {extent, std::abs(static_cast<double>(north)), std::abs(static_cast<double>(east))});
    const double step = Nice_Step(extent, 4);
    // Rounded up to a whole number of steps, so the frame ends on a multiple of the step: 0.37
    // with a step of 0.1 becomes 0.4.
    extent = std::ceil(extent / step) * step;
    Chart_Frame f;
    f.left = 70, f.top = 60, f.width = 420, f.height = 420;
    // Equal ranges on a square frame give both axes the same scale, so the shape of the scatter is
    // not distorted.
    f.x_min = f.y_min = -extent, f.x_max = f.y_max = extent;
    Svg svg(f.left + f.width + 30, f.top + f.height + 80, "position", "Position scatter");
    svg.Text(20, 22, "Position about its mean", 15, "start", INK);
    f.Draw(svg, "east (m)", "north (m)");
    svg.Open_Group("positions");
    // The pairs hold north first, but east runs along x.
    for (const auto& [north, east] : p.scatter) svg.Circle(f.X(east), f.Y(north), 1.6, "#1f77b4");
    svg.Close_Group();
    // The sigmas and the count cover all positions used, while the dots may be a thinned selection
    // of them.
    svg.Text(f.left, f.top + f.height + 56,
             fmt::format("σ north {:.3f} m, east {:.3f} m, up {:.3f} m ({} positions)",
                         p.sigma_north, p.sigma_east, p.sigma_up, p.count),
             12, "start", INK);
    return svg.Finish();
}

// Each file name is joined to the output directory by Write_Plots, so the names must stay distinct
// or one picture would overwrite another.
std::vector<Picture> All_Pictures(const Session_Report& report) {
    return {{"skyplot.svg", "Skyplot", Skyplot_Svg(report)},
            {"strength.svg", "Signal strength against elevation", Strength_Svg(report)},
            {"multipath.svg", "Multipath against time", Multipath_Svg(report)},
            {"timeline.svg", "Tracking timeline", Timeline_Svg(report)},
            {"position.svg", "Position scatter", Position_Svg(report)}};
}

}  // namespace qc
