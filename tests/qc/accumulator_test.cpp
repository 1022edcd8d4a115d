// The accumulator on hand-made epochs: blanked values counted by reason, and
// sessions too small to have figures.
#include "qc/accumulator.h"

#include <gtest/gtest.h>

#include "qc/json_report.h"
#include "qc/plots.h"
#include "qc/text_summary.h"

namespace {

// Builds an epoch with one satellite whose signals are all complete, so a test has to spoil only
// the values it is about.
observables::Epoch Epoch_At(double t) {
    observables::Epoch e;
    e.gps_seconds = t;
    e.dual = true;
    observables::Satellite sat;
    sat.number = 7;
    sat.elevation_deg = 40;
    for (auto& s : sat.signals) {
        s.present = s.has_code = s.has_phase = s.has_snr = true;
        s.code_m = 2.2e7;
        s.phase_cycles = 1.1e8;
        s.snr_dbhz = 45;
    }
    e.satellites.push_back(sat);
    return e;
}

TEST(Accumulator, BlankedValuesCountedByReason) {
    qc::Session_Accumulator session;
    observables::Epoch e = Epoch_At(1000);
    auto& ca = e.satellites[0].signals[observables::CA];
    // The phase is missing and a warning is set as well; the value must be counted under the
    // warning.
    ca.has_phase = false;
    ca.warning = 0x04;
    auto& p2 = e.satellites[0].signals[observables::P2];
    p2.has_code = false;
    session.Add_Epoch(e);
    const qc::Session_Report r = session.Finish({});
    EXPECT_EQ(r.rejected.at("phase questionable (warning 0x04)"), 1u);
    EXPECT_EQ(r.rejected.at("no code"), 1u);
    // Exactly two reasons: the untouched signals add none, and the missing phase is not entered a
    // second time under another one.
    EXPECT_EQ(r.rejected.size(), 2u);
}

// No epochs, one epoch, no positions: every writer still gives a whole document.
TEST(Accumulator, TinySessionsGiveWholeDocuments) {
    for (int epochs : {0, 1, 2}) {
        qc::Session_Accumulator session;
        // The epochs are one second apart with identical phases, so even the pair gives no slip.
        for (int i = 0; i < epochs; ++i) session.Add_Epoch(Epoch_At(1000 + i));
        const qc::Session_Report r = session.Finish({});
        EXPECT_EQ(r.epochs_present, static_cast<std::size_t>(epochs));
        EXPECT_EQ(r.slips, 0u);
        EXPECT_NE(qc::Text_Summary(r).find("SUM "), std::string::npos);
        EXPECT_NE(qc::Json_Report(r).find("\"schema\""), std::string::npos);
        // "</svg>\n" is 7 characters, so a picture cut off early fails here, whatever the number
        // of epochs.
        for (const auto& p : qc::All_Pictures(r))
            EXPECT_EQ(p.svg.substr(p.svg.size() - 7), "</svg>\n") << p.file << " " << epochs;
    }
}

}  // namespace
