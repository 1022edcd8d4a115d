/*
 * Maps data values to a rectangle of an SVG picture and draws its background, grid lines and
 * labels. X and Y do the mapping for the grid, so curves placed with them line up with it. Draw
 * picks decimal tick steps through Nice_Step, while Draw_Time picks round clock steps and takes x
 * as GPS seconds. The frame's limits must be set before any of these calls.
 */
#include "qc/chart_frame.h"

#include <fmt/format.h>

#include <cmath>

#include "qc/calendar.h"
#include "qc/plot_style.h"

namespace qc {

namespace {
// Rounding in the tick loop can leave a value such as 1e-17 where zero is meant; it is printed as
// 0.
std::string Number(double v) {
    return fmt::format("{:g}", std::abs(v) < 1e-12 ? 0.0 : v);
}
}  // namespace

// Gives the smallest step of 1, 2 or 5 times a power of ten that cuts range into at most about n
// parts: 37 over 8 is 4.625, so the step is 5. The negated test also catches NaN, and the fallback
// of 1 keeps the callers' loops moving.
double Nice_Step(double range, int n) {
    if (!(range > 0) || n < 1) return 1.0;
    const double raw = range / n;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

double Chart_Frame::X(double v) const {
    // Without a span the value goes to the middle, which avoids dividing by zero.
    const double span = x_max - x_min;
    return left + (span > 0 ? (v - x_min) / span : 0.5) * width;
}

double Chart_Frame::Y(double v) const {
    const double span = y_max - y_min;
    // SVG counts y downwards, so larger values are taken off the bottom edge.
    return top + height - (span > 0 ? (v - y_min) / span : 0.5) * height;
}

void Chart_Frame::Draw(Svg& svg, const std::string& x_label, const std::string& y_label,
                       const std::function<std::string(double)>& x_text) const {
    svg.Rect(left, top, width, height, "#fcfcfc", GRID_COLOUR);
    const double xs = Nice_Step(x_max - x_min, 8);
    // Starts at the first multiple of the step inside the frame; the small allowance keeps a last
    // tick that summing has pushed just past x_max.
    for (double v = std::ceil(x_min / xs) * xs; v <= x_max + 1e-9 * xs; v += xs) {
        svg.Line(X(v), top, X(v), top + height, GRID_COLOUR, 0.6);
        svg.Text(X(v), top + height + 15, x_text ? x_text(v) : Number(v), 11, "middle");
    }
    const double ys = Nice_Step(y_max - y_min, 5);
    for (double v = std::ceil(y_min / ys) * ys; v <= y_max + 1e-9 * ys; v += ys) {
        svg.Line(left, Y(v), left + width, Y(v), GRID_COLOUR, 0.6);
        svg.Text(left - 6, Y(v) + 4, Number(v), 11, "end");
    }
    if (!x_label.empty()) svg.Text(left + width / 2, top + height + 32, x_label, 12, "middle");
    if (!y_label.empty()) svg.Text(left, top - 10, y_label, 12, "start");
}

void Chart_Frame::Draw_Time(Svg& svg, const std::string& y_label) const {
    svg.Rect(left, top, width, height, "#fcfcfc", GRID_COLOUR);
    // Round clock times: steps of 1, 2, 5, 10, 15, 30 minutes or 1, 2, 3, 6 hours.
    static const double steps[] = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600};
    double step = steps[9];
    // Takes the shortest step that cuts the span into at most 8 parts: two hours (7200 s) is 12
    // parts at 600 and 8 at 900, so 900 is used. Spans over 48 hours keep the six-hour step and
    // get more ticks.
    for (double s : steps)
        if ((x_max - x_min) / s <= 8) {
            step = s;
            break;
        }
    // The date under the first tick and under each tick of a new day.
    std::string date;
    for (double v = std::ceil(x_min / step) * step; v <= x_max; v += step) {
        svg.Line(X(v), top, X(v), top + height, GRID_COLOUR, 0.6);
        svg.Text(X(v), top + height + 15, Clock_Time(v), 11, "middle");
        const std::string day = Iso_Time(v).substr(0, 10);
        if (!date.empty() && day != date) svg.Text(X(v), top + height + 27, day, 9, "middle");
        date = day;
    }
    const std::string first = Iso_Time(x_min).substr(0, 10), last = Iso_Time(x_max).substr(0, 10);
    svg.Text(left + width / 2, top + height + 40,
             "GPS time, " + (first == last ? first : first + " to " + last), 12, "middle");
    if (!y_label.empty()) svg.Text(left, top - 10, y_label, 12, "start");
}

}  // namespace qc
