// Slips in short synthetic arcs, where the combinations are known exactly.
#include "qc/slip_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// One arc of 60 epochs. The jump is added from epoch 30 on and stays, so it must be reported once
// and not again at epoch 31.
struct Arc_Case {
    const char* name;
    bool dual;
    double l1_jump_cycles, l2_jump_cycles;  // at epoch 30
    const char* found;                      // method, or "" for none
};

class Slip_Detector_Arcs : public ::testing::TestWithParam<Arc_Case> {};

TEST_P(Slip_Detector_Arcs, FindsTheJumpAtItsEpochOnly) {
    const Arc_Case& c = GetParam();
    const qc::Carriers carriers = qc::Gps_Carriers();
    qc::Slip_Detector detector(carriers);
    for (int n = 0; n < 60; ++n) {
        const double range = 2.2e7 + 700.0 * n;
        // The delay grows from 4.00 to 4.59 m. It lengthens the code and shortens the phase by the
        // same amount, hence the opposite signs below; on L2 it is larger by (77/60) squared,
        // 1.6469.
        const double iono = 4.0 + 0.01 * n;
        const double noise = 0.2 * std::sin(n * 2.7);  // code noise, m
        qc::Slip_Input in;
        in.dual = c.dual;
        in.single = !c.dual;
        in.p1 = in.c1 = range + iono + noise;
        in.p2 = range + iono * 1.6469 + noise;
        const double jump1 = n >= 30 ? c.l1_jump_cycles : 0.0,
                     jump2 = n >= 30 ? c.l2_jump_cycles : 0.0;
        // Phases are in metres, so cycles are multiplied by the wavelength. One L1 cycle is 0.19
        // m, within the 0.2 m code noise, which is why the single-frequency case of 1 cycle
        // expects nothing while 20 cycles, 3.8 m, are found. Four cycles on both carriers cancel
        // in the wide lane but shift L1 minus L2 by about 0.22 m.
        in.l1_m = range - iono + jump1 * carriers.Lambda1();
        in.l2_m = range - iono * 1.6469 + jump2 * carriers.Lambda2();
        std::optional<std::string> slip = detector.Check(in);
        // An empty method string has a zero first character, so such a case expects no slip at
        // epoch 30 either.
        if (n == 30 && *c.found) {
            ASSERT_TRUE(slip) << c.name;
            EXPECT_EQ(*slip, c.found);
        } else {
            EXPECT_FALSE(slip) << c.name << " at " << n << ": " << slip.value_or("");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Slip_Detector_Arcs,
                         ::testing::Values(Arc_Case{"clean dual", true, 0, 0, ""},
                                           Arc_Case{"wide lane", true, 1, 0, "mw"},
                                           Arc_Case{"geometry free only", true, 4, 4, "gf"},
                                           Arc_Case{"clean single", false, 0, 0, ""},
                                           Arc_Case{"code minus phase", false, 20, 0, "cmc"},
                                           Arc_Case{"too small for one frequency", false, 1, 0,
                                                    ""}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // blanks are replaced.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(Slip_Detector, LossOfLockIsASlipButNotAtTheStartOfAnArc) {
    qc::Slip_Detector detector(qc::Gps_Carriers());
    qc::Slip_Input in;
    in.single = true;
    in.c1 = in.l1_m = 2.1e7;
    in.lli = true;
    EXPECT_FALSE(detector.Check(in));  // a new arc always starts with the flag
    EXPECT_EQ(detector.Check(in).value_or(""), "lli");
    in.lli = false;
    EXPECT_FALSE(detector.Check(in));
    // Restart has to make the next input the first of a new arc, with nothing left to compare the
    // phase against.
    detector.Restart();
    in.l1_m += 1000.0;  // after a break, a new ambiguity is no slip
    EXPECT_FALSE(detector.Check(in));
}

// The lock count tells a slip only from the third epoch of an arc on, with
// combinations or without; the flag counts from the second.
TEST(Slip_Detector, CountNotAtTheSecondEpochOfAnArc) {
    for (const bool combinations : {true, false}) {
        SCOPED_TRACE(combinations ? "single frequency" : "flags only");
        qc::Slip_Detector detector(qc::Gps_Carriers());
        qc::Slip_Input in;
        in.single = combinations;
        in.c1 = in.l1_m = 2.1e7;
        EXPECT_FALSE(detector.Check(in));
        in.counter_reset = true;
        EXPECT_FALSE(detector.Check(in));  // second epoch
        EXPECT_EQ(detector.Check(in).value_or(""), "counter");
        in.counter_reset = false;
        in.lli = true;
        EXPECT_EQ(detector.Check(in).value_or(""), "lli");  // second epoch of the new arc
    }
}

}  // namespace
