// The polar skyplot: zenith in the middle, the horizon at the rim, north up.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "qc/plot_style.h"
#include "qc/plots.h"
#include "qc/svg.h"

namespace qc {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double SIZE = 620, CX = 310, CY = 320, R = 270;

struct Polar {
    double x, y;
};

// The radius shrinks evenly from R at the horizon to 0 at the zenith: elevation 30 gives 180.
// Azimuth turns clockwise from north, and the cosine is subtracted because y grows downwards in
// SVG. A negative elevation falls outside the rim, which the labels make use of.
Polar At(double elevation, double azimuth) {
    const double r = R * (90.0 - elevation) / 90.0;
    const double a = azimuth * PI / 180.0;
    return {CX + r * std::sin(a), CY - r * std::cos(a)};
}

void Grid(Svg& svg, double mask) {
    for (int el = 0; el < 90; el += 30) {
        svg.Circle(CX, CY, R * (90 - el) / 90.0, "none", GRID_COLOUR);
        if (el) svg.Text(CX + 3, CY - R * (90 - el) / 90.0 - 3, fmt::format("{}°", el), 10);
    }
    svg.Circle(CX, CY, R * (90 - mask) / 90.0, "none", "#999999");
    for (int az = 0; az < 360; az += 30) {
        const Polar p = At(0, az);
        svg.Line(CX, CY, p.x, p.y, GRID_COLOUR, 0.6);
    }
    const char* names[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        // Six degrees below the horizon puts the letters at radius 288, 18 units outside the rim.
        const Polar p = At(-6, i * 90);
        svg.Text(p.x, p.y + 5, names[i], 14, "middle", INK);
    }
}

void Legend(Svg& svg, const Snr_Scale& scale) {
    const double x0 = 20, y0 = SIZE + 28, w = 200;
    // Dividing by 39 lets the last of the 40 boxes reach scale.high; the extra half unit of width
    // overlaps the next box and hides the seams.
    for (int i = 0; i < 40; ++i)
        svg.Rect(x0 + i * w / 40, y0, w / 40 + 0.5, 10,
                 Snr_Colour(scale.low + (scale.high - scale.low) * i / 39.0, scale));
    svg.Text(x0, y0 + 24, fmt::format("{:g}", scale.low), 10);
    svg.Text(x0 + w, y0 + 24, fmt::format("{:g} dB-Hz (S1)", scale.high), 10, "end");
    svg.Circle(x0 + w + 40, y0 + 5, 4, "none", SLIP_COLOUR);
    svg.Text(x0 + w + 50, y0 + 9, "cycle slip", 11);
}

}  // namespace

std::string Skyplot_Svg(const Session_Report& report) {
    Svg svg(SIZE, SIZE + 70, "skyplot", "Skyplot: satellite tracks coloured by signal strength");
    svg.Text(20, 24, fmt::format("Skyplot (mask {:g}°)", report.mask_deg), 15, "start", INK);
    Grid(svg, report.mask_deg);
    const Snr_Scale scale = Snr_Scale_Of(report);
    for (const Satellite_Report& sat : report.satellites) {
        // A satellite expected from its orbit but never tracked has no points, and so gets no
        // group.
        if (sat.track.empty()) continue;
        svg.Open_Group("track", sat.name);
        // Points more than a few thinning steps apart belong to separate passes.
        const double spacing = sat.track.size() > 1
                                   ? (sat.track.back().time - sat.track.front().time) /
                                         static_cast<double>(sat.track.size() - 1)
                                   : 0.0;
        const Track_Point* last = nullptr;
        for (const Track_Point& p : sat.track) {
            if (p.elevation < 0) {
                // Breaks the line as well, so that no segment bridges the time below the horizon.
                last = nullptr;
                continue;
            }
            const Polar here = At(p.elevation, p.azimuth);
            // With points 60 s apart on average the limit is 181 s. After a longer step the track
            // starts again with a dot, not with a line across the plot.
            if (last && p.time - last->time <= 3.0 * spacing + 1.0) {
                const Polar before = At(last->elevation, last->azimuth);
                svg.Line(before.x, before.y, here.x, here.y, Snr_Colour(p.snr, scale), 3.0);
            } else {
                svg.Circle(here.x, here.y, 1.5, Snr_Colour(p.snr, scale));
            }
            last = &p;
        }
        // A loop of its own, after the lines: SVG paints later elements on top, so the track
        // cannot cover the slip rings.
        for (const Track_Point& p : sat.track)
            if (p.slip && p.elevation >= 0) {
                const Polar at = At(p.elevation, p.azimuth);
                svg.Circle(at.x, at.y, 4.5, "none", SLIP_COLOUR);
            }
        // The name where the satellite was first seen, pushed outwards, so
        // that the names spread round the rim rather than crowd the zenith.
        const Track_Point* first = nullptr;
        for (const Track_Point& p : sat.track)
            if (p.elevation >= 0) {
                first = &p;
                break;
            }
        if (first) {
            // Five degrees lower moves the name outwards. The floor of -4 holds it at radius 282,
            // just short of the compass letters.
            const Polar at = At(std::max(-4.0, first->elevation - 5.0), first->azimuth);
            svg.Text(at.x, at.y + 4, sat.name, 11, "middle", INK);
        }
        svg.Close_Group();
    }
    Legend(svg, scale);
    return svg.Finish();
}

}  // namespace qc
