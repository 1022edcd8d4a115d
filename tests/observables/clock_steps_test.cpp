// The receiver clock's 1-ms steps found on clocks as real receivers keep
// them: a drift of -1 us/s (20-30 us between 20-s and 30-s epochs, 1 us at
// 1 s), a +1 ms step every 1000 s, a start-up jump of -0.577 ms, records
// without a fix, gaps and noisy offsets.
#include "observables/clock_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using observables::Clock_Reading;
using observables::Clock_Step_Detector;

constexpr double C = 299792458.0;

struct Series {
    std::string name;
    double interval_s = 20.0;
    int epochs = 540;
    double drift = -1e-6;        // s/s
    int step_every = 50;         // epochs between the +1 ms steps (0: none)
    int startup_jump_at = -1;    // the -0.577 ms jump
    std::set<int> no_fix = {};   // records without a fix
    std::set<int> missing = {};  // epochs not recorded
    bool ranges = true;          // satellites' codes and phases given
    double record_drift = 0.0;   // the drift the records give (0: none)
    double noise_s = 0.0;        // bound of the offset's noise
    int drift_change_at = -1;    // the drift halves here (the oscillator warms up)
    // What must be found.
    std::set<int> step_epochs = {};  // each +1 ms
    std::set<int> jump_epochs = {};
};

// Bounded, deterministic noise in [-1, 1].
double Noise(int n) {
    const double x = std::sin(n * 12.9898) * 43758.5453;
    return 2.0 * (x - std::floor(x)) - 1.0;
}

struct Outcome {
    std::set<int> steps, jumps;
    std::set<int> wrong_sign;
    std::vector<double> jump_sizes;
    std::vector<int> k;  // the accumulated steps at each recorded epoch
};

Outcome Detect(const Series& s) {
    Clock_Step_Detector detector;
    Outcome out;
    int steps = 0;
    for (int n = 0; n < s.epochs; ++n) {
        const double t = 100000.0 + n * s.interval_s;
        if (s.step_every > 0 && n > 0 && n % s.step_every == 0) ++steps;
        const double jump = s.startup_jump_at >= 0 && n >= s.startup_jump_at ? -0.577e-3 : 0.0;
        const double since_change = s.drift_change_at >= 0 && n > s.drift_change_at
                                        ? (n - s.drift_change_at) * s.interval_s
                                        : 0.0;
        const double offset =
            2e-4 + s.drift * (t - 100000.0 - 0.5 * since_change) + steps * 1e-3 + jump;
        if (s.missing.count(n)) continue;
        Clock_Reading r;
        r.time = t;
        if (!s.no_fix.count(n)) r.offset_s = offset + s.noise_s * Noise(n);
        if (s.record_drift != 0.0) r.drift = s.record_drift;
        if (s.ranges)
            for (int sat = 1; sat <= 6; ++sat) {
                // The codes carry the whole clock, the phases its drift only.
                const double geometry = 2.1e7 + sat * 1e5 + 600.0 * sat * (t - 100000.0);
                r.ranges.push_back({sat, geometry + C * offset,
                                    geometry + C * (offset - steps * 1e-3 - jump) + 3.0 * sat});
            }
        const auto found = detector.Next(r);
        if (found.step_ms != 0) out.steps.insert(n);
        if (found.step_ms < 0 || found.step_ms > 1) out.wrong_sign.insert(n);
        if (found.jump_s) out.jumps.insert(n), out.jump_sizes.push_back(*found.jump_s);
        out.k.push_back(detector.Steps_Ms());
    }
    return out;
}

std::set<int> Every(int from, int to, int step) {
    std::set<int> out;
    for (int n = from; n < to; n += step) out.insert(n);
    return out;
}

TEST(Clock_Step_Detector, FindsTheStepsWhateverTheIntervalAndDrift) {
    const std::set<int> ten = Every(50, 540, 50);
    std::vector<Series> table;
    table.push_back({.name = "20 s, offsets only", .ranges = false, .step_epochs = ten});
    table.push_back({.name = "20 s, offsets and observations", .step_epochs = ten});
    table.push_back(
        {.name = "20 s, the record's drift", .record_drift = -1e-6, .step_epochs = ten});
    table.push_back({.name = "30 s, noisy offsets",
                     .interval_s = 30.0,
                     .epochs = 360,
                     .step_every = 33,
                     .ranges = false,
                     .noise_s = 3e-6,
                     .step_epochs = Every(33, 360, 33)});
    table.push_back({.name = "1 s, noisy offsets",
                     .interval_s = 1.0,
                     .epochs = 3600,
                     .step_every = 1000,
                     .ranges = false,
                     .noise_s = 3e-6,
                     .step_epochs = {1000, 2000, 3000}});
    table.push_back({.name = "start-up jump in the first minute",
                     .startup_jump_at = 2,
                     .ranges = false,
                     .step_epochs = ten,
                     .jump_epochs = {2}});
    table.push_back({.name = "start-up jump in the first interval",
                     .startup_jump_at = 1,
                     .step_epochs = ten,
                     .jump_epochs = {1}});
    table.push_back({.name = "no fix at the step: the observations place it",
                     .no_fix = {99, 100, 101},
                     .step_epochs = ten});
    table.push_back({.name = "no fix at the step, no observations: the next fix has it",
                     .no_fix = {100, 101},
                     .ranges = false,
                     .step_epochs = {50, 102, 150, 200, 250, 300, 350, 400, 450, 500}});
    table.push_back({.name = "a gap over a step",
                     .missing = {95, 96, 97, 98, 99, 100, 101, 102, 103, 104},
                     .ranges = false,
                     .step_epochs = {50, 105, 150, 200, 250, 300, 350, 400, 450, 500}});
    table.push_back({.name = "a 10-minute gap before the drift is known",
                     .step_every = 30,
                     .missing = Every(1, 31, 1),
                     .step_epochs = [] {
                         auto steps = Every(60, 540, 30);
                         steps.insert(31);  // the step in the gap
                         return steps;
                     }()});
    table.push_back({.name = "120 s, a record's drift far off",
                     .interval_s = 120.0,
                     .epochs = 90,
                     .step_every = 8,
                     .ranges = false,
                     .record_drift = -2.5e-9,
                     .step_epochs = Every(8, 90, 8)});
    table.push_back(
        {.name = "the drift halves", .ranges = false, .drift_change_at = 120, .step_epochs = ten});
    table.push_back({.name = "a steady clock", .drift = 0.0, .step_every = 0});
    for (const Series& s : table) {
        SCOPED_TRACE(s.name);
        const Outcome out = Detect(s);
        EXPECT_EQ(out.steps, s.step_epochs);
        EXPECT_TRUE(out.wrong_sign.empty());
        EXPECT_EQ(out.jumps, s.jump_epochs);
        for (double size : out.jump_sizes) EXPECT_NEAR(size, -0.577e-3, 3e-5);
        ASSERT_FALSE(out.k.empty());
        EXPECT_EQ(out.k.back(), static_cast<int>(s.step_epochs.size()));
    }
}

// The observations alone (no fix): a step is the change of code minus phase
// that most satellites share, whatever their keys (numbers past 64, a
// satellite sent twice) and with some of them slipping (a slip moves one
// phase by any amount).
TEST(Clock_Step_Detector, ObservedStepIsTheChangeMostSatellitesShare) {
    struct Row {
        const char* name;
        std::vector<int> keys;
        std::vector<double> slips_ms;  // each satellite's phase jump at the step
        int step_ms;                   // what must be found
    } rows[] = {
        {"satellite numbers", {3, 9, 14, 22, 31}, {0, 0, 0, 0, 0}, 1},
        {"keys past 64", {70, 100, 3, 200}, {0, 0, 0, 0}, 1},
        {"a satellite twice", {5, 5, 6, 7}, {0, 0, 0, 0}, 1},
        {"two of five slipping", {1, 2, 3, 4, 5}, {0, 37.2, 0, -12.6, 0}, 1},
        {"three of five slipping", {1, 2, 3, 4, 5}, {5.5, 37.2, 0, -12.6, 0}, 0},
        {"half slipping alike", {1, 2, 3, 4}, {2, 0, 2, 0}, 0},
        {"the first of three slipping by the step", {1, 2, 3}, {1, 0, 0}, 1},
    };
    for (const Row& row : rows) {
        Clock_Step_Detector detector;
        for (int n = 0; n < 2; ++n) {
            Clock_Reading r;
            r.time = 100000.0 + n;
            for (size_t i = 0; i < row.keys.size(); ++i) {
                const double geometry = 2.1e7 + 1e5 * static_cast<double>(i) + 700.0 * n;
                r.ranges.push_back({row.keys[i], geometry + C * 1e-3 * n,
                                    geometry + C * 1e-3 * row.slips_ms[i] * n});
            }
            const auto found = detector.Next(r);
            if (n == 1) {
                EXPECT_EQ(found.step_ms, row.step_ms) << row.name;
            }
        }
    }
}

// Without a fix and without observations nothing can be told: no step, no
// jump, and the next offset is read against the last one known.
TEST(Clock_Step_Detector, NothingKnownNothingFound) {
    Clock_Step_Detector detector;
    for (int n = 0; n < 5; ++n) {
        Clock_Reading r;
        r.time = n * 20.0;
        const auto found = detector.Next(r);
        EXPECT_EQ(found.step_ms, 0);
        EXPECT_FALSE(found.jump_s);
    }
    EXPECT_FALSE(detector.Stepped());
}

}  // namespace
