// The elevation classes from the orbits, evaluated only where a threshold is
// near, against the orbit evaluated at every time: ephemerides that take
// over from each other, the week turning under one ephemeris, gaps, and the
// orbits and places where no bound on the elevation's change holds.
#include "qc/elevation_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "broadcast_orbit_fixture.h"

namespace {

constexpr double WEEK = 604800.0;
// On the ground below the example's satellite at its reference time.
const qc::Ecef BELOW{-1023000.0, -4382000.0, 4510000.0};

// On the ground below a satellite at t, for a pass overhead.
qc::Ecef Below(const KeplerData& k, double t) {
    const qc::Ecef p = qc::Kepler_Position(k, t);
    const double scale = 6.37e6 / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return {p.x * scale, p.y * scale, p.z * scale};
}

qc::Elevation_Classing Bins_And_Mask() {
    qc::Elevation_Classing classing;
    classing.thresholds = {15.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0};
    classing.class_of = [thresholds = classing.thresholds](double elevation) {
        uint8_t c = 0;
        for (double t : thresholds) c = static_cast<uint8_t>(c + (elevation >= t));
        return c;
    };
    classing.none = 99;
    return classing;
}

struct Case {
    const char* what;
    std::vector<KeplerData> ephemerides;
    qc::Ecef receiver;
    std::vector<double> times;
};

KeplerData Example_At(double since_example_toe) {
    KeplerData k = qc_test::Rinex_Example_Ephemeris();
    const double toe = k.toe + since_example_toe;
    k.week += static_cast<int>(std::floor(toe / WEEK));
    k.toe = toe - std::floor(toe / WEEK) * WEEK;
    return k;
}

double Example_Time(double since_example_toe) {
    const KeplerData k = qc_test::Rinex_Example_Ephemeris();
    return k.week * WEEK + k.toe + since_example_toe;
}

std::vector<double> Every(double first, double last, double step) {
    std::vector<double> times;
    for (double t = first; t <= last; t += step) times.push_back(t);
    return times;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Each ephemeris has the example's elements at its own reference time:
    // the satellite jumps where the next one takes over.
    Case day{"ephemerides every two hours", {}, BELOW, Every(0, 86400, 1)};
    for (int i = 0; i < 13; ++i) day.ephemerides.push_back(Example_At(i * 7200.0 - 3600.0));
    for (double& t : day.times) t = Example_Time(t - 3600.0);
    cases.push_back(day);

    Case turn{"one ephemeris, the week turning half a week after it",
              {Example_At(0)},
              Below(Example_At(0), Example_Time(WEEK / 2 - 1)),
              Every(WEEK / 2 - 7200, WEEK / 2 + 7200, 1)};
    for (double& t : turn.times) t = Example_Time(t);
    cases.push_back(turn);

    Case gaps{"gaps of every length", {Example_At(0), Example_At(7200)}, BELOW, {}};
    double t = -3600;
    for (int i = 0; t < 14400; ++i) {
        gaps.times.push_back(Example_Time(t));
        t += 1 + (i * 7919 % 97 == 0 ? (i % 2000) : 0);
    }
    cases.push_back(gaps);

    // A low orbit turns its line of sight much faster than the bound: over
    // the whole pass, and over a pass between two times below the horizon
    // (taken for settled if the bound held).
    KeplerData low = Example_At(0);
    low.a = 7.0e6;
    cases.push_back({"a low orbit", {low}, BELOW, Every(-5400, 5400, 1)});
    cases.push_back({"a low orbit's pass between two times", {low}, BELOW, {-600, 0, 600}});
    for (Case* c : {&cases[cases.size() - 2], &cases.back()})
        for (double& x : c->times) x = Example_Time(x);

    Case far{"a receiver far from the Earth",
             {Example_At(0)},
             {-3.0e6, -8.0e6, 9.0e6},
             Every(-7200, 7200, 1)};
    for (double& x : far.times) x = Example_Time(x);
    cases.push_back(far);
    return cases;
}

TEST(Elevation_Classes, SameAsTheOrbitAtEveryTime) {
    const qc::Elevation_Classing classing = Bins_And_Mask();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        qc::Broadcast_Orbits orbits;
        for (const KeplerData& k : c.ephemerides) orbits.Add(k);
        const qc::Orbit_Look look(orbits, 6, c.receiver);
        const std::vector<uint8_t> classes = qc::Elevation_Classes(
            look, c.times.size(), [&](std::size_t i) { return c.times[i]; }, classing);
        ASSERT_EQ(classes.size(), c.times.size());
        std::size_t changes = 0, wrong = 0;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            const uint8_t exact = classing.class_of(look.At(c.times[i])->elevation_deg);
            wrong += classes[i] != exact;
            changes += i > 0 && classes[i] != classes[i - 1];
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GE(changes, 2u) << "the satellite crosses thresholds";
    }
}

TEST(Elevation_Classes, NoEphemerisGivesTheClassOfNone) {
    qc::Broadcast_Orbits orbits;
    orbits.Add(Example_At(0));
    const qc::Orbit_Look other(orbits, 7, BELOW);
    const std::vector<double> times = Every(Example_Time(0), Example_Time(100), 1);
    const std::vector<uint8_t> classes = qc::Elevation_Classes(
        other, times.size(), [&](std::size_t i) { return times[i]; }, Bins_And_Mask());
    EXPECT_EQ(classes, std::vector<uint8_t>(times.size(), 99));
    EXPECT_TRUE(qc::Elevation_Classes(
                    other, 0, [](std::size_t) { return 0.0; }, Bins_And_Mask())
                    .empty());
}

}  // namespace
