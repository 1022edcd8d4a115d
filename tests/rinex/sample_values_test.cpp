// Every value of the bundled samples' RINEX files is the value of the raw
// record it came from, by the rules; headers, names and navigation records
// match what the decoder accepted.
#include <gtest/gtest.h>

#include <set>

#include "expected_values.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

// One conversion to check. dual tells the expected-value rules whether the receiver has the second
// frequency; a false one in version 3 also calls for the GLONASS header lines. obs_ending picks
// the file from the run, so a wrongly named file fails as missing. types is compared as one
// string, so the order of the columns counts too.
struct Case {
    const char* model;
    int version;
    bool dual;
    const char* obs_ending;
    const char* receiver;
    const char* types;  // the first system's types, as the header lists them
};

const Case CASES[] = {
    {"z12", 2, true, "muc13600.07o", "ASHTECH Z-XII3", "C1 P1 P2 L1 L2 D1 D2 S1 S2"},
    {"z12", 3, true, "MUC100XXX_R_20073600000_01D_01S_GO.rnx", "ASHTECH Z-XII3",
     "C1C L1C D1C S1C C1W L1W S1W C2W L2W D2W S2W"},
    {"gg24", 2, false, "muc13600.07o", "ASHTECH GG24C", "C1 L1 D1 S1"},
    {"gg24", 3, false, "MUC100XXX_R_20073600000_01D_01S_MO.rnx", "ASHTECH GG24C",
     "C1C L1C D1C S1C"},
};

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& t : v) s += (s.empty() ? "" : " ") + t;
    return s;
}

// The raw records number both systems in one range, with GLONASS above the 32 GPS numbers: G05
// gives 5 and R05 gives 37.
int Svprn_Of(const std::string& id) {
    const int n = std::stoi(id.substr(1));
    return id[0] == 'R' ? n + 32 : n;
}

class Sample_Values : public testing::TestWithParam<Case> {};

TEST_P(Sample_Values, EveryValueFromItsRawRecord) {
    const Case& c = GetParam();
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    rinex_run::Run(c.model, rinex_run::Read_Bytes(rinex_run::Sample(c.model)),
                   rinex_run::Options_For(dir.Path(), c.version), run);
    ASSERT_TRUE(run.ok) << run.error;
    const std::string obs_path = run.File(c.obs_ending);
    ASSERT_FALSE(obs_path.empty()) << "files: " << Joined(run.files);
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(obs_path));

    // Version 2 has one list of types for all systems, which the reader keeps under a blank;
    // version 3 has a list for each system letter.
    const char first_system = c.version == 2 ? ' ' : 'G';
    EXPECT_EQ(Joined(file.types.at(first_system)), c.types);
    // The header line is cut into fields of 20 columns, and the receiver type is the second of
    // them.
    EXPECT_EQ(rinex_reader::Trim(file.header.First("REC # / TYPE / VERS").substr(20, 20)),
              c.receiver);
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "MUC1");
    EXPECT_EQ(rinex_reader::Trim(file.header.First("LEAP SECONDS")), "14");
    EXPECT_EQ(rinex_reader::Trim(file.header.First("INTERVAL")), "1.000");
    if (c.version == 3 && !c.dual) {
        EXPECT_EQ(file.header.Count("GLONASS SLOT / FRQ #"), 1);
        EXPECT_EQ(file.header.Count("GLONASS COD/PHS/BIS"), 1);
    }

    // The written epochs are the decoder's epochs with satellites, in order.
    std::vector<const rinex_run::Captured_Epoch*> raw;
    // Leaving out the epochs without records keeps both lists in step, so that the same index i
    // means the same epoch in the file and in the capture.
    for (const auto& e : run.capture.epochs)
        if (!e.records.empty()) raw.push_back(&e);
    ASSERT_EQ(file.epochs.size(), raw.size());
    ASSERT_GT(raw.size(), 100u);

    // Receivers that report their signal counts in dB-Hz already.
    const bool raw_strength = run.capture.identity.raw_signal_strength;
    // The satellites of the epoch before this one, from which a satellite's first appearance is
    // told.
    std::set<int> previous;
    int values = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto& e = file.epochs[i];
        const auto& r = *raw[i];
        SCOPED_TRACE(testing::Message() << "epoch " << i);
        EXPECT_EQ(e.flag, 0);
        // The GPS week begins on a full minute, so the remainder of the time of week is the second
        // of the minute: 100.0 gives 40.0.
        EXPECT_NEAR(e.second, std::fmod(r.position.tow, 60.0), 1e-7);
        EXPECT_NEAR(e.clock, r.position.clock_offset / expected_values::C, 1e-9);
        ASSERT_EQ(e.satellites.size(), r.records.size());
        std::set<int> now;
        for (const auto& sat : e.satellites) {
            const int svprn = Svprn_Of(sat.id);
            const RAWDATA* record = nullptr;
            // The loop runs to the end, so the last matching record counts when a satellite came
            // twice. Number 32 may stand as 0 in the raw record and is matched in either form.
            for (const auto& rec : r.records)
                if (rec.svprn == svprn || (svprn == 32 && rec.svprn == 0)) record = &rec;
            ASSERT_NE(record, nullptr) << sat.id;
            now.insert(svprn);
            // New means absent from the epoch just before, so a satellite that returns after a gap
            // is new again. At the first epoch nothing is new, as there is no epoch to compare
            // with.
            const bool is_new = i > 0 && !previous.count(svprn);
            const auto& types = file.types.at(c.version == 2 ? ' ' : sat.id[0]);
            ASSERT_EQ(sat.values.size(), types.size());
            for (size_t t = 0; t < types.size(); ++t) {
                const auto want =
                    expected_values::Expected(*record, types[t], c.dual, sat.id[0] == 'R', is_new,
                                              0, raw_strength, c.version);
                const auto& got = sat.values[t];
                SCOPED_TRACE(sat.id + " " + types[t]);
                // A blank field has no value to compare, so presence is settled first, and a
                // mismatch ends the test here.
                ASSERT_EQ(got.present, want.present);
                if (!want.present) continue;
                // Half a unit of the third decimal for the rounding in the file, and a relative
                // part for large values: 20000000 may differ by 0.0205.
                EXPECT_NEAR(got.value, want.value, 0.0005 + 1e-9 * std::fabs(want.value));
                EXPECT_EQ(got.lli, want.lli);
                EXPECT_EQ(got.ssi, want.ssi);
                ++values;
            }
        }
        // Only after every satellite has been compared, or each would find itself in the set and
        // none would be new.
        previous = now;
    }
    // Without this the test would pass on a file whose fields are all rightly blank.
    EXPECT_GT(values, 1000);
}

// The model and version together make each case's name unique, which GoogleTest requires: z12_v2,
// z12_v3 and so on.
INSTANTIATE_TEST_SUITE_P(Samples, Sample_Values, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.model) + "_v" +
                                    std::to_string(info.param.version);
                         });

// Navigation records come back as the decoder accepted them, once each.
TEST(Sample_Navigation, RecordsRoundTrip) {
    for (int version : {2, 3}) {
        test_support::Temp_Dir dir;
        rinex_run::Result run;
        rinex_run::Run("gg24", rinex_run::Read_Bytes(rinex_run::Sample("gg24")),
                       rinex_run::Options_For(dir.Path(), version), run);
        ASSERT_TRUE(run.ok) << run.error;
        const std::string gps = run.File(version == 2 ? ".07n" : "_GN.rnx");
        const std::string glo = run.File(version == 2 ? ".07g" : "_RN.rnx");
        ASSERT_FALSE(gps.empty());
        ASSERT_FALSE(glo.empty());
        const auto g = rinex_reader::Read_Nav(rinex_run::Read_Text(gps));
        // The capture may hold the same ephemeris several times. Satellite, reference time and
        // issue identify one, so the size of the set is the number of records the file should
        // have.
        std::set<std::tuple<int, double, int>> unique;
        for (const auto& k : run.capture.gps) unique.insert({k.prn, k.toe, k.iode});
        ASSERT_EQ(g.records.size(), unique.size());
        // Relative, because the elements differ by many orders of magnitude: 5153.6 may be off by
        // about 5e-8. The tiny absolute part covers an expected value of zero.
        auto close = [](double got, double want) {
            return std::fabs(got - want) <= 1e-11 * std::fabs(want) + 1e-24;
        };
        for (const auto& rec : g.records) {
            const int prn = std::stoi(rec.id.substr(1));
            const KeplerData* k = nullptr;
            // Values are counted from the three clock terms on, which puts the issue at 3 and the
            // reference time at 11. Both are compared exactly, since they serve as the key.
            for (const auto& e : run.capture.gps)
                if (!k && e.prn == prn && e.toe == rec.values[11] && e.iode == rec.values[3])
                    k = &e;  // the first of its kind
            ASSERT_NE(k, nullptr) << rec.id;
            // Three clock values on the first line and seven lines of four: 3 + 28 = 31.
            ASSERT_EQ(rec.values.size(), 31u);
            // The first twenty values in file order. The file holds the square root of the
            // semi-major axis where the decoder holds the axis itself.
            const double want[] = {
                k->af0, k->af1, k->af2, double(k->iode), k->crs,      k->deltan, k->m0,
                k->cuc, k->e,   k->cus, std::sqrt(k->a), k->toe,      k->cic,    k->omega0,
                k->cis, k->i0,  k->crc, k->omega,        k->omegadot, k->idot};
            for (size_t i = 0; i < std::size(want); ++i)
                EXPECT_TRUE(close(rec.values[i], want[i]))
                    << rec.id << " value " << i << ": " << rec.values[i] << " vs " << want[i];
            EXPECT_EQ(rec.values[21], k->week);
            EXPECT_EQ(rec.values[26], k->iodc);
            EXPECT_EQ(rec.values[27], k->tow);
        }
        const auto r = rinex_reader::Read_Nav(rinex_run::Read_Text(glo));
        ASSERT_FALSE(r.records.empty());
        for (const auto& rec : r.records) {
            const int slot = std::stoi(rec.id.substr(1));
            // Stamped in UTC: the reference time less the leap seconds.
            const int time_of_day = rec.hour * 3600 + rec.minute * 60 + int(rec.second);
            const GlonassEph* e = nullptr;
            // The remainder of a negative number is negative in C++, so a day is added and the
            // remainder taken again: a reference time of 10 s less 14 leap seconds is -4, which
            // becomes 86396, or 23:59:56 of the day before. The last match counts here.
            for (const auto& x : run.capture.glonass)
                if (x.slot == slot && ((x.tref - x.leap) % 86400 + 86400) % 86400 == time_of_day)
                    e = &x;
            ASSERT_NE(e, nullptr);
            // Three values on the first line and three lines of four.
            ASSERT_EQ(rec.values.size(), 15u);
            // The file carries the clock bias with its sign reversed.
            EXPECT_TRUE(close(rec.values[0], -e->clock1));
            EXPECT_TRUE(close(rec.values[1], e->clock2));
            // Each axis gives position, velocity and acceleration in turn, as the file's lines do;
            // the file has them in kilometres, hence the factor 1e-3 below.
            const double km[] = {e->x, e->vx, e->ax, e->y, e->vy, e->ay, e->z, e->vz, e->az};
            // The fourth value of each line is not part of the state vector, and i / 3 steps over
            // it: i = 2 reads value 5, i = 3 reads 7 and i = 8 reads 13.
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(close(rec.values[3 + i + i / 3], km[i] * 1e-3)) << rec.id << " " << i;
            EXPECT_EQ(rec.values[10], e->k);
        }
    }
}

}  // namespace
