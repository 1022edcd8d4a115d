// The frame of a chart: the plot area, the data ranges mapped onto it, the
// grid, ticks and axis labels.
#pragma once

#include <functional>
#include <string>

#include "qc/svg.h"

namespace qc {

struct Chart_Frame {
    double left = 60, top = 30, width = 700, height = 300;
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;

    double X(double v) const;
    double Y(double v) const;
    // Grid, ticks and labels; x_text formats an x tick (default: the number).
    void Draw(Svg& svg, const std::string& x_label, const std::string& y_label,
              const std::function<std::string(double)>& x_text = {}) const;
    // Ticks for time in GPS seconds at a round spacing of minutes or hours.
    void Draw_Time(Svg& svg, const std::string& y_label) const;
};

// A round step for about n ticks over the range.
double Nice_Step(double range, int n);

}  // namespace qc
