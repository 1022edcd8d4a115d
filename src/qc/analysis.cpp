/*
 * Fills one Session_Report in steps: the fields copied as they are, then the span, clock, position
 * and satellite figures. Span_Figures derives the interval from the epochs themselves and measures
 * the expected count and the gaps against it. The epochs must be in time order.
 */
#include "qc/analysis.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qc {

void Span_Figures(const Session_Data& data, Session_Report& report) {
    const auto& epochs = data.epochs;
    report.epochs_present = epochs.size();
    if (epochs.empty()) return;
    report.first = epochs.front().time;
    report.last = epochs.back().time;
    // The interval is the most common spacing, to the millisecond.
    std::map<long long, std::size_t> spacings;
    for (std::size_t i = 1; i < epochs.size(); ++i) {
        long long ms = std::llround((epochs[i].time - epochs[i - 1].time) * 1000.0);
        // Repeated or backward times do not vote for an interval.
        if (ms > 0) ++spacings[ms];
    }
    long long best = 0;
    std::size_t best_count = 0;
    // The map runs upwards and the test is strict, so a tie goes to the shorter spacing.
    for (const auto& [ms, count] : spacings)
        if (count > best_count) best = ms, best_count = count;
    report.interval = best / 1000.0;
    // With a single epoch there is no spacing, and dividing by the interval below would fail.
    if (report.interval <= 0.0) {
        report.epochs_expected = epochs.size();
        return;
    }
    // Both ends count: 0 to 3600 s at 30 s makes 121 epochs.
    report.epochs_expected =
        static_cast<std::size_t>(std::llround((report.last - report.first) / report.interval)) + 1;
    for (std::size_t i = 1; i < epochs.size(); ++i) {
        double step = epochs[i].time - epochs[i - 1].time;
        if (step > 10.0 * report.interval) report.gaps.push_back({epochs[i - 1].time, step});
    }
}

Session_Report Analyse(const Session_Data& data, const Options& options) {
    Session_Report report;
    report.mask_deg = options.mask_deg;
    report.antenna_height_m = options.antenna_height_m;
    report.site = data.site;
    report.receiver = data.model;
    report.board = data.board;
    report.firmware = data.firmware;
    report.dual = data.dual;
    report.ephemerides = !data.orbits.Empty();
    report.rejected = data.rejected;
    Span_Figures(data, report);
    Clock_Figures(data, report);
    Position_Figures(data, options, report);
    Satellite_Figures(data, options, report);
    return report;
}

}  // namespace qc
