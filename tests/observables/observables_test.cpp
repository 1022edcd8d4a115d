// Raw records to observables: blanking, loss-of-lock and anti-spoofing bits,
// signal strength, GLONASS ranges and the repair of the 1-ms clock steps.
#include "observables/observables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/strength_by_hand.h"

namespace {

using observables::Block;
using observables::SPEED_OF_LIGHT;

// The smoothing term is fixed at 1.25, which lets a test tell whether the converter applied it:
// smoothed code comes out 1.25 m shorter than the raw range.
CHAN_OBS Block_Of(double range_s, double phase, int32_t doppler, uint8_t warning, uint8_t ireg) {
    CHAN_OBS o{};
    o.raw_range = range_s;
    o.phase = phase;
    o.doppler = doppler;
    o.warning = warning;
    o.ireg = ireg;
    o.smoothing = 1.25f;
    return o;
}

// One epoch of raw records, kept alive for the Raw_Epoch that points into it.
struct Raw_Fixture {
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
    int blocks = 3;
    double time = 0.0;
    Raw_Fixture() {
        position.pdop = 150;  // a fix
        position.x = 4100000.0;
    }
    Raw_Epoch Epoch() {
        Raw_Epoch e;
        e.week = 2000;
        e.gps_seconds = 2000 * 604800.0 + time;
        position.tow = time;
        position.raw_count = static_cast<uint8_t>(records.size());
        e.position = &position;
        e.records = records.data();
        e.count = static_cast<int>(records.size());
        e.blocks = blocks;
        return e;
    }
    RAWDATA& Add(int svprn, const CHAN_OBS& all) {
        RAWDATA r{};
        r.svprn = static_cast<uint8_t>(svprn);
        r.elevation = 45;
        r.azimuth = 60;
        r.channel = 3;
        r.obs[0] = r.obs[1] = r.obs[2] = all;
        records.push_back(r);
        return records.back();
    }
};

TEST(Observables, SignalStrengthTables) {
    struct Case {
        int ireg, ca, p;
    } cases[] = {{0, 0, 0},    {1, 9, 0},    {2, 15, 6},    {10, 29, 20},
                 {49, 42, 34}, {50, 42, 34}, {100, 49, 40}, {255, 57, 48}};
    for (const Case& c : cases) {
        EXPECT_EQ(observables::Strength_Dbhz(c.ireg, observables::CA), c.ca) << c.ireg;
        EXPECT_EQ(observables::Strength_Dbhz(c.ireg, observables::P1), c.p) << c.ireg;
    }
}

// The RINEX 3.04 table: 1 below 12 dB-Hz, 2 from 12, ... 9 from 54.
TEST(Observables, StrengthDigitFromDbhz) {
    struct Case {
        double dbhz;
        int digit;
    } cases[] = {{1, 1},  {11.9, 1}, {12, 2}, {17.9, 2}, {30, 5}, {35, 5},
                 {36, 6}, {49, 8},   {53, 8}, {54, 9},   {99, 9}};
    for (const Case& c : cases) EXPECT_EQ(observables::Strength_Digit(c.dbhz), c.digit) << c.dbhz;
    // A receiver whose counts are dB-Hz already (the GG24): 47 dB-Hz is 7,
    // 30 is 5; the tables would make the counts 43 and 37 dB-Hz (7 and 6).
    for (bool raw : {true, false}) {
        Raw_Fixture f;
        f.blocks = 1;
        f.Add(5, Block_Of(0.07, 1e6, 0, 0, 47));
        f.Add(6, Block_Of(0.07, 1e6, 0, 0, 30));
        observables::Options options;
        options.raw_signal_strength = raw;
        observables::Converter converter(options);
        const observables::Epoch e = converter.Convert(f.Epoch());
        ASSERT_EQ(e.satellites.size(), 2u);
        EXPECT_EQ(e.satellites[0].signals[0].ssi, raw ? 7 : 7) << raw;
        EXPECT_EQ(e.satellites[1].signals[0].ssi, raw ? 5 : 6) << raw;
    }
    // Every step of the documented tables, at its first count and the one before.
    for (const auto& step : strength_by_hand::CA_STEPS) {
        EXPECT_EQ(observables::Strength_Dbhz(step.from_count, observables::CA), step.dbhz)
            << "C/A count " << step.from_count;
        if (step.from_count > 0) {
            EXPECT_LT(observables::Strength_Dbhz(step.from_count - 1, observables::CA), step.dbhz)
                << "C/A count " << step.from_count - 1;
        }
    }
    for (const auto& step : strength_by_hand::P_STEPS) {
        for (auto block : {observables::P1, observables::P2}) {
            EXPECT_EQ(observables::Strength_Dbhz(step.from_count, block), step.dbhz)
                << "P count " << step.from_count;
            if (step.from_count > 0) {
                EXPECT_LT(observables::Strength_Dbhz(step.from_count - 1, block), step.dbhz)
                    << "P count " << step.from_count - 1;
            }
        }
    }
}

// Numbers 33 to 57 map to GLONASS 1 to 25 by subtracting 32, whatever the dual flag says. Number 0
// stands for GPS 32 only when dual is set and is refused otherwise; 58 is past the end.
TEST(Observables, SatelliteNumbers) {
    struct Case {
        int svprn;
        bool dual, ok;
        char system;
        int number;
    } cases[] = {{0, true, true, 'G', 32}, {0, false, false, 0, 0},    {5, false, true, 'G', 5},
                 {33, true, true, 'R', 1}, {57, false, true, 'R', 25}, {58, true, false, 0, 0}};
    for (const Case& c : cases) {
        char system = 0;
        int number = 0;
        EXPECT_EQ(observables::Satellite_Of(c.svprn, c.dual, system, number), c.ok) << c.svprn;
        // The system and number are compared only when the call succeeds.
        if (c.ok) {
            EXPECT_EQ(system, c.system);
            EXPECT_EQ(number, c.number);
        }
    }
}

// Each warning bit blanks or flags what the receiver says, and nothing else.
TEST(Observables, WarningBitsBlankAndFlag) {
    struct Case {
        uint8_t warning;
        double range, phase;
        bool code, phase_kept;
        int ca_lli, p_lli, p_code_lli;
    } cases[] = {
        // A code marked not precise (0x10) keeps its value and gets no mark:
        // a strength digit is no precision, and a slip is a phase's.
        {0x00, 0.07, 1e6, true, true, 0, 0, 0},  {0x04, 0.07, 1e6, true, false, 0, 0, 0},
        {0x08, 0.07, 1e6, false, true, 0, 0, 0}, {0x10, 0.07, 1e6, true, true, 0, 0, 0},
        {0x20, 0.07, 1e6, true, true, 0, 4, 4},  {0x40, 0.07, 1e6, true, true, 1, 1, 0},
        {0x80, 0.07, 1e6, true, true, 1, 1, 0},  {0xA0, 0.07, 1e6, true, true, 1, 5, 4},
        {0x00, 0.0, 1e6, false, true, 0, 0, 0},  {0x00, 0.07, 0.0, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Raw_Fixture f;
        f.Add(7, Block_Of(c.range, c.phase, 12345, c.warning, 100));
        observables::Converter converter;
        const observables::Epoch e = converter.Convert(f.Epoch());
        ASSERT_EQ(e.satellites.size(), 1u);
        const auto& ca = e.satellites[0].signals[observables::CA];
        const auto& p2 = e.satellites[0].signals[observables::P2];
        SCOPED_TRACE(testing::Message() << "warning " << int(c.warning));
        EXPECT_EQ(ca.has_code, c.code);
        EXPECT_EQ(p2.has_code, c.code);
        EXPECT_EQ(ca.has_phase, c.phase_kept);
        EXPECT_EQ(ca.has_doppler, c.phase_kept);
        EXPECT_TRUE(ca.has_snr);
        EXPECT_EQ(ca.lli, c.ca_lli);
        EXPECT_EQ(ca.code_lli, 0);
        EXPECT_EQ(p2.lli, c.p_lli);
        EXPECT_EQ(p2.code_lli, c.p_code_lli);
        if (c.code) {
            EXPECT_DOUBLE_EQ(ca.code_m, c.range * SPEED_OF_LIGHT - 1.25);
        }
        if (c.phase_kept) {
            EXPECT_EQ(ca.phase_cycles, c.phase);
            EXPECT_DOUBLE_EQ(ca.doppler_hz, -1.2345);
            EXPECT_EQ(ca.ssi, 8);  // 49 dB-Hz
            EXPECT_EQ(p2.ssi, 6);  // 40 dB-Hz
        }
        EXPECT_EQ(ca.snr_dbhz, 49);
        EXPECT_EQ(p2.snr_dbhz, 40);
    }
}

// Number 40 is GLONASS 8, and its range of 13.07 s must come out as 0.07 s, with the whole seconds
// dropped. Raw mode leaves the smoothing out; the 1e-6 tolerance would show a 1.25 m difference.
TEST(Observables, RawCodeAndGlonassRange) {
    Raw_Fixture f;
    // Add fills three blocks, but only this count says how many are valid, so signals[1] must be
    // reported as not present.
    f.blocks = 1;
    f.Add(40, Block_Of(13.07, 5e5, 0, 0, 100));
    observables::Converter converter({observables::Code_Mode::Raw});
    const auto e = converter.Convert(f.Epoch());
    ASSERT_EQ(e.satellites.size(), 1u);
    EXPECT_EQ(e.satellites[0].system, 'R');
    EXPECT_EQ(e.satellites[0].number, 8);
    EXPECT_NEAR(e.satellites[0].signals[0].code_m, 0.07 * SPEED_OF_LIGHT, 1e-6);
    EXPECT_FALSE(e.satellites[0].signals[1].present);  // C/A only
}

// A satellite that was not in the previous epoch gets the slip bit on its
// phases; the first epoch of a file has nothing to compare with.
TEST(Observables, NewSatelliteMarksSlipUntilRestart) {
    Raw_Fixture f;
    f.Add(3, Block_Of(0.07, 1e6, 0, 0, 100));
    observables::Converter converter;
    EXPECT_EQ(converter.Convert(f.Epoch()).satellites[0].signals[0].lli, 0);
    f.time = 30;
    // Satellite 9 first appears in the second epoch, so its phase gets the slip bit while its code
    // flag and satellite 3 stay at 0.
    f.Add(9, Block_Of(0.07, 1e6, 0, 0, 100));
    auto e = converter.Convert(f.Epoch());
    EXPECT_EQ(e.satellites[0].signals[0].lli, 0);
    EXPECT_EQ(e.satellites[1].signals[0].lli, 1);
    EXPECT_EQ(e.satellites[1].signals[0].code_lli, 0);
    // After a restart the next epoch is treated like the first of a file, with no earlier one to
    // compare with.
    converter.Restart();
    f.time = 60;
    f.records.pop_back();
    EXPECT_EQ(converter.Convert(f.Epoch()).satellites[0].signals[0].lli, 0);
}

// A receiver clock that drifts and steps by whole milliseconds comes out
// continuous; phases stay as sent; a jump of another size stays and is noted.
TEST(Observables, ClockStepsRepairedOrKept) {
    const double drift = 2e-8;  // s/s
    struct Step {
        double time, offset_ms;  // the clock as the position record gives it
    };
    // Offsets are in milliseconds, so drift times seconds is scaled by 1e3: after 30 s the clock
    // has moved 2e-8 * 30e3 = 0.0006 ms.
    const std::vector<Step> clock = {{0, 0.3},
                                     {30, 0.3 + drift * 30e3},
                                     {60, 1.3 + drift * 60e3},  // +1 ms
                                     {90, 1.3 + drift * 90e3},
                                     {120, -0.7 + drift * 120e3},   // -2 ms
                                     {150, -0.2 + drift * 150e3}};  // 0.5 ms: a jump
    // The correction is a running sum that opposes the steps: +1 ms gives -1, then -2 ms gives -1
    // + 2 = 1. The 0.5 ms jump is no whole millisecond, so the last value stays 1.
    const int expected_k[] = {0, 0, -1, -1, 1, 1};
    for (const auto mode : {observables::Clock_Mode::Repair, observables::Clock_Mode::Keep}) {
        // One converter serves all six epochs, because steps are found by comparing with the
        // epochs before; only the raw fixture is new each time.
        observables::Converter converter({observables::Code_Mode::Raw, mode});
        for (size_t i = 0; i < clock.size(); ++i) {
            Raw_Fixture f;
            f.time = clock[i].time;
            // The position record carries the clock offset in metres: 0.3 ms is about 89938 m.
            f.position.clock_offset = clock[i].offset_ms * 1e-3 * SPEED_OF_LIGHT;
            // The clock error enters the range by the same amount, so one correction has to mend
            // time tag, offset and code together.
            const double range = 0.07 + clock[i].offset_ms * 1e-3;
            f.Add(5, Block_Of(range, 1234567.25, 0, 0, 100));
            const auto e = converter.Convert(f.Epoch());
            const int k = mode == observables::Clock_Mode::Repair ? expected_k[i] : 0;
            SCOPED_TRACE(testing::Message() << "epoch " << i);
            EXPECT_EQ(e.clock_step_ms, k);
            EXPECT_NEAR(e.seconds_of_week - clock[i].time, k * 1e-3, 1e-12);
            EXPECT_NEAR(e.clock_offset_s, (clock[i].offset_ms + k) * 1e-3, 1e-12);
            EXPECT_NEAR(e.satellites[0].signals[0].code_m, (range + k * 1e-3) * SPEED_OF_LIGHT,
                        1e-6);
            EXPECT_EQ(e.satellites[0].signals[0].phase_cycles, 1234567.25);
            EXPECT_EQ(e.clock_jump, i == 5);
        }
        // The jump is noted in both modes, even where nothing is repaired.
        ASSERT_EQ(converter.Clock_Jumps().size(), 1u);
        // Between the last two epochs the offset changes by 0.5 ms plus 0.6 µs of drift. The
        // tolerance is 0.1 µs, so the drift has to be taken out of the reported jump.
        EXPECT_NEAR(converter.Clock_Jumps()[0].jump_s, 0.5e-3, 1e-7);
    }
}

}  // namespace

// Records without a solution: PDOP 0 (the start-up placeholders), the
// no-solution PDOP, a zero or non-finite position.
TEST(Observables, PositionRecordsWithoutAFix) {
    struct Case {
        uint16_t pdop;
        double x, y, z;
        bool fix;
    } cases[] = {{150, 4100000.5, 1000000.25, 4800000.75, true},
                 {0, 4105000.5, 1000000.25, 4800000.75, false},
                 {0xFFFF, 4100000.5, 1000000.25, 4800000.75, false},
                 {150, 0.0, 0.0, 0.0, false},
                 {150, std::nan(""), 1000000.25, 4800000.75, false},
                 {1, 0.0, 0.0, 6356752.3, true}};
    for (const Case& c : cases) {
        Raw_Fixture f;
        f.Add(3, Block_Of(0.07, 1e6, 0, 0, 100));
        f.position.pdop = c.pdop;
        f.position.x = c.x;
        f.position.y = c.y;
        f.position.z = c.z;
        observables::Converter converter;
        EXPECT_EQ(converter.Convert(f.Epoch()).has_fix, c.fix) << c.pdop << " " << c.x;
    }
}
