/*
 * Colours and marker shapes shared by the charts. Snr_Scale_Of scans all tracks once for the range
 * of signal strength, and its result is then passed to Snr_Colour for each value, so that equal
 * strengths look equal throughout a chart. Satellite colours depend on the index alone, and marker
 * shapes on the system letter.
 */
#include "qc/plot_style.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qc {

Snr_Scale Snr_Scale_Of(const Session_Report& report) {
    // The limits start crossed over; if they still are after the loop, no positive value was found
    // and the default scale is returned.
    double low = 1e9, high = -1e9;
    for (const Satellite_Report& sat : report.satellites)
        for (const Track_Point& p : sat.track)
            if (p.snr > 0) low = std::min<double>(low, p.snr), high = std::max<double>(high, p.snr);
    if (low > high) return {};
    Snr_Scale scale{std::floor(low), std::ceil(high)};
    if (scale.high - scale.low < SNR_MIN_SPAN) {
        // Too narrow a range is widened evenly about its rounded middle, so that small differences
        // don't take up the whole ramp.
        const double middle = std::round((scale.low + scale.high) / 2.0);
        scale = {middle - SNR_MIN_SPAN / 2.0, middle + SNR_MIN_SPAN / 2.0};
    }
    return scale;
}

std::string Snr_Colour(double dbhz, const Snr_Scale& scale) {
    // Written as a negation so that NaN gets the grey of a missing value too.
    if (!(dbhz > 0)) return "#9e9e9e";
    // Stops of a perceptually even ramp (dark blue, teal, green, yellow).
    static const double stops[5][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    const double span = scale.high > scale.low ? scale.high - scale.low : 1.0;
    double u = std::clamp((dbhz - scale.low) / span, 0.0, 1.0) * 4.0;
    // At the top u is 4, and the cap at 3 keeps i + 1 inside the table. On a scale of 30 to 50, 45
    // gives u = 3 and f = 0: exactly the fourth stop, #5ec962.
    int i = std::min(3, static_cast<int>(u));
    double f = u - i;
    auto mix = [&](int c) {
        return static_cast<int>(std::lround(stops[i][c] + f * (stops[i + 1][c] - stops[i][c])));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", mix(0), mix(1), mix(2));
}

std::string Satellite_Colour(int index) {
    static const char* const palette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd",
                                          "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22",
                                          "#17becf", "#393b79", "#637939", "#8c6d31"};
    const int n = static_cast<int>(sizeof palette / sizeof palette[0]);
    if (index >= 0 && index < n) return palette[index];
    // Hues a golden angle apart, two lightnesses alternating.
    const double hue = std::fmod(std::abs(index) * 137.50776405, 360.0);
    // From here on a plain HSL to RGB conversion. Index 12, the first past the palette, has a hue
    // of about 210 degrees, so h is 3.5 and case 3 applies.
    const double lightness = index % 2 ? 0.38 : 0.52, saturation = 0.65;
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    const double h = hue / 60.0, x = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    // Lifts all three channels equally, so that the midpoint of the largest and smallest is the
    // lightness.
    const double m = lightness - chroma / 2.0;
    auto byte = [m](double v) { return static_cast<int>(std::lround((v + m) * 255.0)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(r), byte(g), byte(b));
}

// The size is a radius or half a side; the diamond for other systems reaches 1.3 times as far,
// since its pointed shape covers less area.
void Satellite_Marker(Svg& svg, char system, double x, double y, double size,
                      const std::string& colour) {
    if (system == 'G')
        svg.Circle(x, y, size, colour);
    else if (system == 'R')
        svg.Rect(x - size, y - size, 2 * size, 2 * size, colour);
    else
        svg.Polygon(
            {{x, y - size * 1.3}, {x + size * 1.3, y}, {x, y + size * 1.3}, {x - size * 1.3, y}},
            colour);
}

}  // namespace qc
