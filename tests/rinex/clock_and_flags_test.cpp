// A stream made with the encoders: a 1-ms step of the receiver clock,
// flagged signals, a satellite that comes back, an epoch sent twice, an
// epoch without satellites and a new site.
#include <gtest/gtest.h>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "expected_values.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

using ashtech_messages::Observation;
using expected_values::C;

// Builds one byte stream of eight one-second epochs and converts it under different options, then
// compares the files read back with values worked out here by formula. Epoch makes one epoch's
// messages, Stream strings them together with the special cases, and Convert runs the RINEX 2
// conversion and parses its observation file. The tests share the stream's constants, so moving an
// epoch number in Stream, Satellites or Epoch also means changing the tables and formulas that
// count on it. Epoch n sits at index n only in the list from Observation_Epochs, which leaves out
// event records.
constexpr double T0 = 66950.0;
constexpr int EPOCHS = 8;
constexpr int STEP_AT = 4;  // the receiver clock steps by +1 ms from this epoch on

// Offset in seconds sent with epoch n: 0.3 ms for epochs 0 to 3 and 1.3 ms from epoch 4. The same
// amount goes into the ranges and the fix, so codes and clock step together.
double Clock_S(int n) {
    return n < STEP_AT ? 0.3e-3 : 1.3e-3;
}

// Counts 50-ms ticks within a half hour: 66950 s leaves 350 s after 37 half hours, giving 7000,
// and each later epoch adds 20. The modulo brings a time that rounds up to 36000 back to 0.
uint16_t Seq_Of(double t) {
    return static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
}

// Satellites of epoch n: 12 is missing in epoch 3.
std::vector<int> Satellites(int n) {
    return n == 3 ? std::vector<int>{3, 7} : std::vector<int>{3, 7, 12};
}

// One observation message per satellite, then the fix that carries the epoch's full time, site and
// clock offset. The observations themselves hold only the half-hour count from Seq_Of.
wire::Bytes Epoch(int n, const std::string& site) {
    const double t = T0 + n;
    wire::Bytes out;
    const auto sats = Satellites(n);
    for (size_t i = 0; i < sats.size(); ++i) {
        Observation o;
        o.seq = Seq_Of(t);
        // Counts down to 0 at the epoch's last satellite: 2, 1, 0 for three satellites.
        o.left = static_cast<uint8_t>(sats.size() - 1 - i);
        o.svprn = static_cast<uint8_t>(sats[i]);
        o.channel = static_cast<uint8_t>(i + 1);
        for (int b = 0; b < 3; ++b) {
            auto& s = o.signals[b];
            // Travel time in seconds. Satellite and epoch each add a small term of their own, so a
            // value taken from the wrong satellite or epoch fails the comparison.
            s.range = 0.07 + sats[i] * 1e-4 + n * 1e-7 + Clock_S(n);
            // The clock step is left out of the phase on purpose, and b sets the blocks apart:
            // satellite 3 has 3000000 cycles on C/A at epoch 0 and 3000002 on P2.
            s.phase = 1.0e6 * sats[i] + 150.25 * n + b;
            s.doppler = 12345 * (b + 1);
            s.ireg = 100;
            // Comes out as 0.25 m subtracted from each code, the -0.25 in the tests' formulas.
            s.smoothing_cm = 25;
        }
        if (sats[i] == 7 && n == 2) {
            o.signals[0].warning = 0x14;  // C/A: phase questionable, range not precise
            o.signals[1].warning = 0x28;  // P1: code questionable, encrypted
            o.signals[2].warning = 0x80;  // P2: loss of lock
        }
        wire::Append(out, ashtech_messages::Mpc(o));
    }
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(t * 1000.0));
    p.site = site;
    // The offset goes out in metres: 1.3 ms is about 389730 m. A float holds that to about 0.02 m,
    // or less than 1e-10 s, well inside the 1e-9 s the tests allow for the clock.
    p.clock_offset = static_cast<float>(Clock_S(n) * C);
    wire::Append(out, ashtech_messages::Pbn(p));
    return out;
}

wire::Bytes Stream() {
    wire::Bytes out = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    nav_messages::Snv snv;
    snv.tow = static_cast<int32_t>(T0 - 5);
    wire::Append(out, nav_messages::Snv_Message(snv));
    for (int n = 0; n < EPOCHS; ++n) {
        // Epochs 6 and 7 carry the new site, so the change falls after the clock step, the gap and
        // the repeat and does not disturb their checks.
        const std::string site = n < 6 ? "MOLK" : "ROV2";
        wire::Append(out, Epoch(n, site));
        if (n == 5) wire::Append(out, Epoch(n, site));  // sent twice
    }
    // A position without observations.
    ashtech_messages::Position_Fix empty;
    // One second after the last epoch, at 66958 s, so this fix belongs to none of the
    // observations.
    empty.time_ms = static_cast<int32_t>((T0 + EPOCHS) * 1000.0);
    wire::Append(out, ashtech_messages::Pbn(empty));
    return out;
}

rinex_reader::Obs_File Convert(observables::Clock_Mode clock, rinex_run::Result& run,
                               test_support::Temp_Dir& dir) {
    auto options = rinex_run::Options_For(dir.Path(), 2);
    options.observables.clock = clock;
    rinex_run::Run("z12", Stream(), options, run);
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.files.size(), 2u);  // observations and the GPS navigation file
    return rinex_reader::Read_Obs(rinex_run::Read_Text(run.File("o")));
}

const rinex_reader::Value& Value_Of(const rinex_reader::Obs_File& f, const rinex_reader::Epoch& e,
                                    const std::string& sat, const std::string& type) {
    // Static because the function returns a reference; it must outlive the call when the satellite
    // is not in the epoch.
    static const rinex_reader::Value none;
    for (const auto& s : e.satellites)
        if (s.id == sat) return s.values[f.Index(' ', type)];
    return none;
}

// The pointers lead into f.epochs, so the file must outlive the list and stay unchanged while it
// is used.
std::vector<const rinex_reader::Epoch*> Observation_Epochs(const rinex_reader::Obs_File& f) {
    std::vector<const rinex_reader::Epoch*> out;
    for (const auto& e : f.epochs)
        if (e.flag == 0) out.push_back(&e);
    return out;
}

TEST(Clock_Steps, RepairedTimeTagsCodesAndClockContinuousPhasesAsSent) {
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    const auto file = Convert(observables::Clock_Mode::Repair, run, dir);
    const auto epochs = Observation_Epochs(file);
    ASSERT_EQ(epochs.size(), static_cast<size_t>(EPOCHS));  // the repeat once, the empty none
    for (int n = 0; n < EPOCHS; ++n) {
        SCOPED_TRACE(testing::Message() << "epoch " << n);
        const auto& e = *epochs[n];
        // Whole milliseconds that the repair adds to time tag, clock and code. Epoch 4 is sent at
        // second 54 with a 1.3 ms offset and must come out at 53.999 with 0.3 ms.
        const int k = n < STEP_AT ? 0 : -1;
        EXPECT_NEAR(e.second, std::fmod(T0 + n, 60.0) + k * 1e-3, 1e-7);
        EXPECT_NEAR(e.clock, 0.3e-3, 1e-9);
        const auto& c1 = Value_Of(file, e, "G03", "C1");
        ASSERT_TRUE(c1.present);
        EXPECT_NEAR(c1.value, (0.07 + 3e-4 + n * 1e-7 + 0.3e-3) * C - 0.25, 0.002);
        // Phases get no k: they were sent without the step, and shifting them would put a jump
        // into a continuous series.
        EXPECT_NEAR(Value_Of(file, e, "G03", "L1").value, 3.0e6 + 150.25 * n, 1e-3);
        EXPECT_NEAR(Value_Of(file, e, "G03", "L2").value, 3.0e6 + 150.25 * n + 2, 1e-3);
        EXPECT_NEAR(Value_Of(file, e, "G03", "D1").value, -1.2345, 1e-3);
    }
    EXPECT_TRUE(file.header.Has("COMMENT", "CLOCK: 1-MS STEPS OF THE RECEIVER CLOCK REMOVED"));
}

TEST(Clock_Steps, KeptAsSent) {
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    const auto file = Convert(observables::Clock_Mode::Keep, run, dir);
    const auto epochs = Observation_Epochs(file);
    ASSERT_EQ(epochs.size(), static_cast<size_t>(EPOCHS));
    for (int n = 0; n < EPOCHS; ++n) {
        const auto& e = *epochs[n];
        EXPECT_NEAR(e.second, std::fmod(T0 + n, 60.0), 1e-7);
        // Without repair the offset goes from 0.3 to 1.3 ms at epoch 4, and the codes below follow
        // it while the time tags stay on whole seconds.
        EXPECT_NEAR(e.clock, Clock_S(n), 1e-9);
        EXPECT_NEAR(Value_Of(file, e, "G03", "C1").value,
                    (0.07 + 3e-4 + n * 1e-7 + Clock_S(n)) * C - 0.25, 0.002);
    }
    EXPECT_TRUE(file.header.Has("COMMENT", "CLOCK: RECEIVER CLOCK AS SENT"));
}

TEST(Flagged_Signals, BlankedAndMarkedOthersKept) {
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    const auto file = Convert(observables::Clock_Mode::Repair, run, dir);
    const auto epochs = Observation_Epochs(file);
    ASSERT_EQ(epochs.size(), static_cast<size_t>(EPOCHS));
    // One expected value: epoch index, satellite, RINEX 2 type, whether the field is filled, and
    // its loss-of-lock and strength digits. Blanked fields expect 0 for both digits.
    struct Case {
        int epoch;
        const char *sat, *type;
        bool present;
        int lli, ssi;
    } cases[] = {
        // Strength digits on phases by the RINEX 3 table: C/A 49 dB-Hz 8, P 40 dB-Hz 6.
        {2, "G07", "L1", false, 0, 0},  // C/A phase questionable: phase and Doppler go
        {2, "G07", "D1", false, 0, 0}, {2, "G07", "C1", true, 0, 0},   // not precise: no mark
        {2, "G07", "S1", true, 0, 0},  {2, "G07", "P1", false, 0, 0},  // code questionable
        {2, "G07", "P2", true, 0, 0},  {2, "G07", "L2", true, 1, 6},   // loss of lock: phase
        {2, "G07", "D2", true, 0, 0},  {2, "G03", "L1", true, 0, 8},   // others untouched
        {4, "G12", "L1", true, 1, 8},  {4, "G12", "L2", true, 1, 6},   // back after a gap
        {4, "G12", "C1", true, 0, 0},  {5, "G12", "L1", true, 0, 8},
        {0, "G12", "L1", true, 0, 8},  // the file's first epoch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.epoch << " " << c.sat << " " << c.type);
        const auto& v = Value_Of(file, *epochs[c.epoch], c.sat, c.type);
        EXPECT_EQ(v.present, c.present);
        EXPECT_EQ(v.lli, c.lli);
        EXPECT_EQ(v.ssi, c.ssi);
    }
    // The P1 block's encrypted-code flag (anti-spoofing) has no bit in
    // RINEX 3 (its bit 2 means BOC tracking); the C/A and P blocks stand apart.
    auto options = rinex_run::Options_For(dir.Path() / "v3", 3);
    std::filesystem::create_directories(options.directory);
    rinex_run::Result v3;
    rinex_run::Run("z12", Stream(), options, v3);
    ASSERT_TRUE(v3.ok) << v3.error;
    const auto f3 = rinex_reader::Read_Obs(rinex_run::Read_Text(v3.File("_GO.rnx")));
    // Indexes all records, event records included. That still gives epoch 2, since the only event
    // comes with the site change at epoch 6.
    const auto& e = f3.epochs[2];
    const rinex_reader::Satellite* g07 = nullptr;
    for (const auto& s : e.satellites)
        if (s.id == "G07") g07 = &s;
    ASSERT_NE(g07, nullptr);
    EXPECT_FALSE(g07->values[f3.Index('G', "C1W")].present);
    // The slip digit stays 0 although the warning 0x28 sets the encrypted bit 0x20; only the code,
    // by bit 0x08, is blanked.
    EXPECT_EQ(g07->values[f3.Index('G', "L1W")].lli, 0);
    EXPECT_EQ(g07->values[f3.Index('G', "L1W")].ssi, 6);
    EXPECT_TRUE(g07->values[f3.Index('G', "C1C")].present);
    EXPECT_FALSE(g07->values[f3.Index('G', "L1C")].present);
}

TEST(Site_Change, EventRecordWithTheNewMarker) {
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    const auto file = Convert(observables::Clock_Mode::Repair, run, dir);
    int events = 0;
    for (const auto& e : file.epochs) {
        // Flag 3 marks the record of a new site; its header lines hold 60 columns of content
        // followed by the label.
        if (e.flag != 3) continue;
        ++events;
        // The new mark's name and, from the epoch's fix, its position.
        ASSERT_EQ(e.header_lines.size(), 2u);
        EXPECT_EQ(rinex_reader::Trim(e.header_lines[0].substr(0, 60)), "ROV2");
        EXPECT_EQ(rinex_reader::Trim(e.header_lines[0].substr(60)), "MARKER NAME");
        EXPECT_EQ(rinex_reader::Trim(e.header_lines[1].substr(60)), "APPROX POSITION XYZ");
    }
    EXPECT_EQ(events, 1);
    // The file header keeps the site the stream began with; the later name appears only in the
    // event record.
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "MOLK");
}

}  // namespace
