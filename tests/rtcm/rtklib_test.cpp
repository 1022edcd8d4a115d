// RTKLIB as the rover's side: convbin turns our RTCM 3 into RINEX, which must
// carry the values of our own RINEX 3 of the same epochs within the
// messages' resolution; and rnx2rtkp fixes the same baseline from either.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "baseline.h"
#include "frame_reader.h"
#include "rinex/rinex_reader.h"
#include "rtcm_run.h"

namespace {

#define REQUIRE_RTKLIB()                                                                   \
    if (!rtcm_run::Have_Rtklib())                                                          \
    GTEST_SKIP() << "convbin/rnx2rtkp not found: install Debian's rtklib (tools/setup.sh " \
                    "does) to read the RTCM output with an independent decoder"

struct Tolerance {
    double code_m, phase_cycles, doppler_hz, snr_dbhz;
};

// Every value RTKLIB decoded equals ours; every value of ours is there
// (GLONASS phases wait for the first frequency number); phases differ by
// whole cycles that change only where RTKLIB sees a loss of lock.
void Compare(const rinex_reader::Obs_File& ours, const rinex_reader::Obs_File& theirs,
             const Tolerance& tol, bool with_doppler, bool legacy) {
    ASSERT_EQ(ours.epochs.size(), theirs.epochs.size());
    for (const char system : {'G', 'R'}) {
        if (!ours.types.count(system)) continue;
        std::vector<std::string> expected;
        for (const std::string& t : ours.types.at(system))
            if ((with_doppler || t[0] != 'D') &&
                (!legacy || t.substr(1) == "1C" || t.substr(1) == "2W"))
                expected.push_back(t);
        std::vector<std::string> got;
        // GLONASS P-code signals: in RTCM, not in our RINEX (checked apart).
        if (theirs.types.count(system))
            for (const std::string& t : theirs.types.at(system))
                if (system != 'R' || t[2] != 'P') got.push_back(t);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(expected, got) << system;
    }
    std::map<std::string, double> cycles;  // satellite + type: whole cycles between the two
    int phases = 0;
    for (size_t e = 0; e < ours.epochs.size(); ++e) {
        const auto& a = ours.epochs[e];
        const auto& b = theirs.epochs[e];
        ASSERT_NEAR(a.second + 60 * a.minute + 3600 * a.hour,
                    b.second + 60 * b.minute + 3600 * b.hour, 1e-6);
        // The first epoch comes before any GLONASS frequency number (the
        // receiver sends its almanac and ephemerides after it), yet it is
        // whole: phases and the legacy messages' satellites included.
        ASSERT_LE(b.satellites.size(), a.satellites.size()) << "epoch " << e;
        for (size_t s = 0; s < a.satellites.size(); ++s) {
            const auto& sa = a.satellites[s];
            auto sb = std::find_if(b.satellites.begin(), b.satellites.end(),
                                   [&](const auto& x) { return x.id == sa.id; });
            ASSERT_NE(sb, b.satellites.end()) << sa.id << " epoch " << e;
            const char system = sa.id[0];
            for (size_t t = 0; t < ours.types.at(system).size(); ++t) {
                const std::string& type = ours.types.at(system)[t];
                const int j = theirs.Index(system, type);
                if (j < 0) continue;
                const auto& va = sa.values[t];
                const auto& vb = sb->values[j];
                SCOPED_TRACE(sa.id + " " + type + " epoch " + std::to_string(e));
                if (!va.present) {
                    EXPECT_FALSE(vb.present);
                    continue;
                }
                ASSERT_TRUE(vb.present);
                switch (type[0]) {
                    case 'C':
                        EXPECT_NEAR(va.value, vb.value, tol.code_m);
                        break;
                    case 'D':
                        EXPECT_NEAR(va.value, vb.value, tol.doppler_hz);
                        break;
                    case 'S':
                        EXPECT_NEAR(va.value, vb.value, tol.snr_dbhz);
                        break;
                    case 'L': {
                        ++phases;
                        const double d = vb.value - va.value;
                        const double whole = std::nearbyint(d);
                        EXPECT_NEAR(d, whole, tol.phase_cycles);
                        const std::string key = sa.id + type;
                        const bool slip = (vb.lli & 1) != 0;
                        if (cycles.count(key) && !slip) {
                            EXPECT_EQ(cycles[key], whole);
                        }
                        cycles[key] = whole;
                        if (va.lli & 1) {
                            EXPECT_TRUE(slip);
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        EXPECT_EQ(a.satellites.size(), b.satellites.size()) << "epoch " << e;
    }
    EXPECT_GT(phases, 1000);
}

// The broadcast values of 1019 and 1020 against our navigation records, each
// within its field's scale (RTKLIB rebuilds the 10-bit GPS week from the
// computer's date, so the week is left out).
void Compare_Nav(const rinex_reader::Nav_File& ours, const rinex_reader::Nav_File& theirs) {
    const double pi = 3.1415926535898;
    const double gps[] = {std::ldexp(1, -31),
                          std::ldexp(1, -43),
                          std::ldexp(1, -55),
                          0,
                          std::ldexp(1, -5),
                          std::ldexp(pi, -43),
                          std::ldexp(pi, -31),
                          std::ldexp(1, -29),
                          std::ldexp(1, -33),
                          std::ldexp(1, -29),
                          std::ldexp(1, -19),
                          16,
                          std::ldexp(1, -29),
                          std::ldexp(pi, -31),
                          std::ldexp(1, -29),
                          std::ldexp(pi, -31),
                          std::ldexp(1, -5),
                          std::ldexp(pi, -31),
                          std::ldexp(pi, -43),
                          std::ldexp(pi, -43),
                          -1,
                          -1,
                          -1,
                          -1,
                          0,
                          std::ldexp(1, -31),
                          0};
    // Angles may come back as the same direction within [-pi, pi); the
    // accuracy index as RTKLIB's own metres for it.
    const std::set<size_t> angles = {6, 13, 17};
    // GLONASS: -tau, gamma, frame time (30 s steps), then per axis
    // position km, velocity km/s, acceleration km/s^2, and health/channel/age.
    const double glonass[] = {std::ldexp(1, -30), std::ldexp(1, -40), 30, std::ldexp(1, -11),
                              std::ldexp(1, -20), std::ldexp(1, -30), -1, std::ldexp(1, -11),
                              std::ldexp(1, -20), std::ldexp(1, -30), 0,  std::ldexp(1, -11),
                              std::ldexp(1, -20), std::ldexp(1, -30), -1};
    int matched = 0;
    for (const auto& a : ours.records) {
        auto b = std::find_if(theirs.records.begin(), theirs.records.end(), [&](const auto& r) {
            return r.id == a.id && r.day == a.day && r.hour == a.hour && r.minute == a.minute &&
                   r.second == a.second;
        });
        ASSERT_NE(b, theirs.records.end()) << a.id << " " << a.hour << ":" << a.minute;
        const bool is_gps = a.id[0] == 'G';
        const size_t n = is_gps ? std::size(gps) : std::size(glonass);
        for (size_t i = 0; i < n && i < a.values.size() && i < b->values.size(); ++i) {
            const double scale = is_gps ? gps[i] : glonass[i];
            if (scale < 0) continue;
            const double mine =
                is_gps && angles.count(i) ? std::remainder(a.values[i], 2 * pi) : a.values[i];
            EXPECT_NEAR(mine, b->values[i], scale + 1e-11 * std::fabs(a.values[i]))
                << a.id << " value " << i;
        }
        ++matched;
    }
    EXPECT_GT(matched, 0);
}

std::string One_File(const std::vector<std::string>& files, const std::string& ending) {
    for (const auto& f : files)
        if (f.size() >= ending.size() &&
            f.compare(f.size() - ending.size(), ending.size(), ending) == 0)
            return f;
    return "";
}

// A Z-18 under a generated sky: GPS and GLONASS on both frequencies. The
// GLONASS P blocks, which our RINEX leaves out, come back as 1P and 2P with
// the values of the raw records.
TEST(RtcmRtklib, DualFrequencyGpsGlonassSession) {
    REQUIRE_RTKLIB();
    test_support::Temp_Dir dir;
    rtcm::Options options;
    options.msm = 7;
    rtcm_run::Result run;
    sample_streams::Plan plan;
    plan.epochs = 120;
    rtcm_run::Run("z18", sample_streams::Z18(plan), rinex_run::Options_For(dir.Path(), 3), options,
                  run);
    ASSERT_TRUE(run.rinex.ok) << run.rinex.error;
    rtcm_run::Decoded decoded;
    ASSERT_TRUE(rtcm_run::Decode(run.rtcm, dir.Path(), "out", decoded));
    const std::string& obs = decoded.obs;
    const auto ours =
        rinex_reader::Read_Obs(rinex_run::Read_Text(One_File(run.rinex.files, "O.rnx")));
    const auto theirs = rinex_reader::Read_Obs(rinex_run::Read_Text(obs));
    ASSERT_TRUE(ours.types.count('R'));
    Compare(ours, theirs, {0.0012, 0.002, 0.0015, 0.07}, true, false);
    // The GLONASS P2 code of every epoch against the raw record's range.
    const int c2p = theirs.Index('R', "C2P");
    ASSERT_GE(c2p, 0);
    int checked = 0;
    for (size_t e = 1; e < theirs.epochs.size(); ++e)
        for (const auto& sat : theirs.epochs[e].satellites) {
            if (sat.id[0] != 'R' || !sat.values[c2p].present) continue;
            for (const RAWDATA& r : run.rinex.capture.epochs[e].records) {
                if (r.svprn != std::atoi(sat.id.c_str() + 1) + 32) continue;
                const double raw_m =
                    (r.obs[2].raw_range - std::floor(r.obs[0].raw_range)) * 299792458.0 -
                    r.obs[2].smoothing;
                EXPECT_NEAR(sat.values[c2p].value, raw_m, 0.0015) << sat.id;
                ++checked;
            }
        }
    EXPECT_GT(checked, 500);
}

TEST(RtcmRtklib, SamplesDecodeToOurRinex) {
    REQUIRE_RTKLIB();
    struct Case {
        const char* model;
        int msm;
        bool legacy;
        Tolerance tol;
    } cases[] = {
        // MSM7: code 2^-29 ms, phase 2^-31 ms, rate 0.0001 m/s, strength 1/16 dB-Hz
        // (plus the last digit of the RINEX files).
        {"z12", 7, false, {0.0012, 0.002, 0.0015, 0.07}},
        {"gg24", 7, false, {0.0012, 0.002, 0.0015, 0.07}},
        // MSM4: code 2^-24 ms, phase 2^-29 ms, strength 1 dB-Hz.
        {"z12", 4, false, {0.0095, 0.004, 0, 0.5}},
        {"gg24", 4, false, {0.0095, 0.004, 0, 0.5}},
        // 1004/1012: code 0.02 m, phase 0.0005 m, strength 0.25 dB-Hz.
        {"z12", 4, true, {0.011, 0.006, 0, 0.13}},
        {"gg24", 4, true, {0.011, 0.006, 0, 0.13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.model << " msm " << c.msm << (c.legacy ? " legacy" : ""));
        test_support::Temp_Dir dir;
        rtcm::Options options;
        options.msm = c.msm;
        options.legacy = c.legacy;
        rtcm_run::Result run;
        rtcm_run::Run(c.model, rinex_run::Read_Bytes(rinex_run::Sample(c.model)),
                      rinex_run::Options_For(dir.Path(), 3), options, run);
        ASSERT_TRUE(run.rinex.ok) << run.rinex.error;
        rtcm_run::Decoded decoded;
        ASSERT_TRUE(rtcm_run::Decode(run.rtcm, dir.Path(), "out", decoded));
        const std::string& obs = decoded.obs;
        const std::string& nav = decoded.nav;
        const std::string our_obs = One_File(run.rinex.files, "O.rnx");
        const auto ours = rinex_reader::Read_Obs(rinex_run::Read_Text(our_obs));
        const auto theirs = rinex_reader::Read_Obs(rinex_run::Read_Text(obs));
        Compare(ours, theirs, c.tol, c.msm == 7 && !c.legacy, c.legacy);
        const auto their_nav = rinex_reader::Read_Nav(rinex_run::Read_Text(nav));
        for (const char* ending : {"GN.rnx", "RN.rnx"}) {
            const std::string file = One_File(run.rinex.files, ending);
            if (!file.empty())
                Compare_Nav(rinex_reader::Read_Nav(rinex_run::Read_Text(file)), their_nav);
        }
    }
}

struct Solution {
    double x = 0, y = 0, z = 0;
    int quality = 0;
};

// rnx2rtkp static relative, l1+l2, ECEF solutions.
std::vector<Solution> Static_Solutions(const std::string& arguments,
                                       const std::filesystem::path& dir) {
    const std::string conf = (dir / "rtklib.conf").string();
    std::ofstream(conf) << "pos1-posmode=static\npos1-frequency=l1+l2\npos1-elmask=10\n"
                           "pos2-armode=continuous\npos1-ionoopt=brdc\npos1-tropopt=saas\n"
                           "out-solformat=xyz\nout-timeform=tow\n";
    std::vector<Solution> out;
    std::FILE* p = ::popen(("rnx2rtkp -k " + conf + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        if (line[0] == '%') continue;
        int week;
        double tow;
        Solution s;
        if (std::sscanf(line, "%d %lf %lf %lf %lf %d", &week, &tow, &s.x, &s.y, &s.z, &s.quality) ==
            6)
            out.push_back(s);
    }
    ::pclose(p);
    return out;
}

// The base's RTCM, decoded by RTKLIB, gives the rover the baseline that the
// base's RINEX gives: fixed, and the same within a millimetre.
TEST(RtcmRtklib, BaselineFromRtcmBaseMatchesRinexBase) {
    REQUIRE_RTKLIB();
    const sample_streams::Plan base;
    const sample_streams::Plan rover = sample_streams::Offset_Plan(base, 70.0, -95.0, 4.5);
    const scenario::Vec3 base_xyz = sample_streams::Receiver_Of(base);
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "base");
    std::filesystem::create_directories(dir.Path() / "rover");
    for (int level : {4, 7}) {
        SCOPED_TRACE(testing::Message() << "msm " << level);
        rtcm::Options options;
        options.msm = level;
        rtcm_run::Result base_run, rover_run;
        rtcm_run::Run("z12", sample_streams::Z12(base),
                      rinex_run::Options_For(dir.Path() / "base", 3), options, base_run);
        rtcm_run::Run("z12", sample_streams::Z12(rover),
                      rinex_run::Options_For(dir.Path() / "rover", 3), options, rover_run);
        ASSERT_TRUE(base_run.rinex.ok && rover_run.rinex.ok);
        rtcm_run::Decoded decoded;
        ASSERT_TRUE(rtcm_run::Decode(base_run.rtcm, dir.Path(), "base", decoded));
        const std::string& obs = decoded.obs;
        const std::string& nav = decoded.nav;
        char position[128];
        std::snprintf(position, sizeof position, "-r %.4f %.4f %.4f ", base_xyz.x, base_xyz.y,
                      base_xyz.z);
        const std::string rover_obs = One_File(rover_run.rinex.files, "O.rnx");
        const std::string our_nav = One_File(base_run.rinex.files, "GN.rnx");
        const auto from_rinex = Static_Solutions(
            position + rover_obs + " " + One_File(base_run.rinex.files, "O.rnx") + " " + our_nav,
            dir.Path());
        const auto from_rtcm =
            Static_Solutions(position + rover_obs + " " + obs + " " + nav, dir.Path());
        ASSERT_FALSE(from_rinex.empty());
        ASSERT_FALSE(from_rtcm.empty());
        ASSERT_EQ(from_rinex.back().quality, 1);
        ASSERT_EQ(from_rtcm.back().quality, 1);
        const Solution& a = from_rinex.back();
        const Solution& b = from_rtcm.back();
        EXPECT_LT(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                            (a.z - b.z) * (a.z - b.z)),
                  0.001);
    }
}

}  // namespace

namespace {

// A Z-12 with the habits of real receivers: 20-s epochs, a clock drifting by
// -1 us/s with +1 ms steps and a start-up jump, the 8-bit smoothing count
// that wraps and placeholder positions first. RTKLIB's decoding of our MSM7
// carries the codes of our own RINEX 3, repaired across every step (a step
// left in would move them by 300 km), and the station position leaves the
// placeholders out.
TEST(RtcmRtklib, ADriftingClockOfARealReceiverIsRepairedAsInRinex) {
    REQUIRE_RTKLIB();
    test_support::Temp_Dir dir;
    rtcm::Options options;
    options.msm = 7;
    rtcm_run::Result run;
    const sample_streams::Plan plan = sample_streams::Drifting_Session();
    rtcm_run::Run("z12", sample_streams::Z12(plan), rinex_run::Options_For(dir.Path(), 3), options,
                  run);
    ASSERT_TRUE(run.rinex.ok) << run.rinex.error;
    rtcm_run::Decoded decoded;
    ASSERT_TRUE(rtcm_run::Decode(run.rtcm, dir.Path(), "drifting", decoded));
    const auto ours =
        rinex_reader::Read_Obs(rinex_run::Read_Text(One_File(run.rinex.files, "O.rnx")));
    const auto theirs = rinex_reader::Read_Obs(rinex_run::Read_Text(decoded.obs));
    ASSERT_GT(ours.epochs.size(), 500u);
    Compare(ours, theirs, {0.0012, 0.002, 0.0015, 0.07}, true, false);
}

// The first epochs of a GPS+GLONASS receiver come before any GLONASS
// frequency number. They are held back and go out, in order, the moment the
// numbers are known (a live caster does not wait for the next epoch); when
// the numbers never come, the held epochs go out after a bound with the
// frequency number "unknown" and no GLONASS phase.
TEST(RtcmWriter, FirstEpochsWaitForTheGlonassFrequencyNumbers) {
    test_support::Temp_Dir dir;
    sample_streams::Plan plan;
    plan.epochs = 40;
    rtcm_run::Result source;
    rtcm_run::Run("z18", sample_streams::Z18(plan), rinex_run::Options_For(dir.Path(), 3), {},
                  source);
    const auto& epochs = source.rinex.capture.epochs;
    ASSERT_EQ(epochs.size(), 40u);
    std::map<int, int> channels;
    for (const GlonassEph& e : source.rinex.capture.glonass) channels[e.slot] = e.k;
    ASSERT_FALSE(channels.empty());

    struct Case {
        size_t numbers_after;  // epochs fed before the frequency numbers; none: never
        bool known;            // the first GLONASS message carries them
    } cases[] = {{2, true}, {epochs.size(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers_after);
        rtcm::Options options;
        options.msm = 7;
        rtcm_run::Collected out;
        rtcm::Writer writer(options, out);
        UTCT utc;
        utc.dtLS = plan.leap_seconds;
        writer.Raw_Utc(utc);
        for (size_t i = 0; i < epochs.size(); ++i) {
            if (i == c.numbers_after)
                for (const auto& [slot, k] : channels) writer.Raw_Glonass_Almanac_Channel(slot, k);
            // Held epochs go out as the numbers come, before the next epoch.
            if (i == c.numbers_after) {
                EXPECT_EQ(out.epoch_starts.size(), i);
            }
            const Raw_Epoch raw{epochs[i].week,
                                epochs[i].gps_seconds,
                                &epochs[i].position,
                                epochs[i].records.data(),
                                static_cast<int>(epochs[i].records.size()),
                                epochs[i].blocks,
                                0};
            writer.Raw_Epoch_Closed(raw);
        }
        writer.Finish();
        EXPECT_EQ(writer.Epochs_Written(), 40);
        const frame_reader::Split split = frame_reader::Split_Frames(out.bytes);
        ASSERT_EQ(split.error, "");
        uint32_t last_gps = 0;
        bool first_glonass = true;
        for (const frame_reader::Frame& f : split.frames) {
            if (f.number != 1077 && f.number != 1087) continue;
            frame_reader::Msm m;
            ASSERT_EQ(frame_reader::Read_Msm(f, m), "");
            if (f.number == 1077) {
                EXPECT_GT(m.epoch, last_gps);  // every epoch once, in order
                last_gps = m.epoch;
                continue;
            }
            if (!first_glonass) continue;
            first_glonass = false;
            for (size_t s = 0; s < m.satellites.size(); ++s)
                EXPECT_EQ(m.extended[s], c.known ? channels.at(m.satellites[s]) + 7 : 15);
            for (const int64_t phase : m.fine_phase)
                EXPECT_EQ(phase == -(int64_t{1} << 23), !c.known);
        }
        EXPECT_FALSE(first_glonass);
    }
}

}  // namespace
