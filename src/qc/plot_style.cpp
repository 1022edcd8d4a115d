/*
 * Turns numbers into "#rrggbb" strings: a signal strength is interpolated between fixed colour
 * stops, and a satellite index picks from a fixed palette. Both functions depend on their argument
 * and constants alone, so equal input gives equal colours in different pictures.
 */
#include "qc/plot_style.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qc {

std::string Snr_Colour(double dbhz) {
    // Written as a negation so that NaN turns grey too, along with zero and the negative value
    // that marks a missing strength.
    if (!(dbhz > 0)) return "#9e9e9e";
    // Stops of a perceptually even ramp (dark blue, teal, green, yellow).
    static const double stops[5][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    // The scale maps to 0..4 across the five stops: 40 dB-Hz gives u = 2, exactly the third stop,
    // "#21918c". Values outside the scale take the end colours.
    double u = std::clamp((dbhz - SNR_LOW) / (SNR_HIGH - SNR_LOW), 0.0, 1.0) * 4.0;
    // At the top end u is 4; holding i at 3 keeps stops[i + 1] inside the table, and f = 1 then
    // yields the last stop.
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
    // Adding n before the second remainder brings negative indices into range: -1 gives 11. Index
    // 12 starts over with the first colour.
    return palette[((index % n) + n) % n];
}

}  // namespace qc
