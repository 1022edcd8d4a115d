#include "qc/slip_detector.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {
constexpr double SIGMAS = 4.0;
constexpr std::size_t WARM_UP = 10;  // values before the scatter is trusted
// Floors of the scatter, so that a noise-free arc does not call rounding a slip.
constexpr double MW_SIGMA_FLOOR = 0.05;   // wide-lane cycles
constexpr double GF_SIGMA_FLOOR = 0.005;  // m
constexpr double CMC_SIGMA_FLOOR = 0.25;  // m
// Before the warm-up: jumps no noise explains.
constexpr double GF_EARLY_JUMP = 0.15;   // m
constexpr double CMC_EARLY_JUMP = 10.0;  // m

bool Beyond(const Running_Stats& s, double value, double floor) {
    return std::abs(value - s.Mean()) > SIGMAS * std::max(s.Sigma(), floor);
}
}  // namespace

double Slip_Detector::Wide_Lane_Cycles(const Slip_Input& in) const {
    const double f1 = carriers_.f1, f2 = carriers_.f2;
    const double phase = (f1 * in.l1_m - f2 * in.l2_m) / (f1 - f2);
    const double code = (f1 * in.p1 + f2 * in.p2) / (f1 + f2);
    return (phase - code) / (SPEED_OF_LIGHT / (f1 - f2));
}

void Slip_Detector::Restart() {
    started_ = false;
    flags_only_ = false;
    arc_values_ = 0;
    mw_.Clear();
    gf_step_.Clear();
    cmc_step_.Clear();
}

void Slip_Detector::Seed(const Slip_Input& in) {
    Restart();
    started_ = true;
    arc_values_ = 1;
    if (in.dual) {
        last_mw_ = Wide_Lane_Cycles(in);
        mw_.Add(last_mw_);
        last_gf_ = in.l1_m - in.l2_m;
    } else if (in.single) {
        last_cmc_ = in.c1 - in.l1_m;
    }
}

std::optional<std::string> Slip_Detector::Check(const Slip_Input& in) {
    if (!in.dual && !in.single) {
        // Nothing to combine: the receiver's flag alone, once an arc runs.
        const std::size_t values = flags_only_ ? arc_values_ + 1 : 1;
        Restart();
        flags_only_ = true;
        arc_values_ = values;
        if (values == 1) return std::nullopt;
        if (in.lli) return "lli";
        if (in.counter_reset && values > 2) return "counter";
        return std::nullopt;
    }
    if (!started_) {
        Seed(in);
        return std::nullopt;
    }
    ++arc_values_;
    std::optional<std::string> found;
    if (in.lli)
        found = "lli";
    else if (in.counter_reset && arc_values_ > 2)
        found = "counter";
    if (in.dual && !found) {
        const double mw = Wide_Lane_Cycles(in);
        const double gf_step = in.l1_m - in.l2_m - last_gf_;
        // A departure beyond 4 sigma counts when most of it came at this
        // epoch: a jump, not the slow drift multipath gives.
        const double step = std::abs(mw - last_mw_);
        if (step >= 1.0 || (mw_.Count() >= WARM_UP && Beyond(mw_, mw, MW_SIGMA_FLOOR) &&
                            step > 0.5 * std::abs(mw - mw_.Mean())))
            found = "mw";
        else if (gf_step_.Count() >= WARM_UP ? Beyond(gf_step_, gf_step, GF_SIGMA_FLOOR)
                                             : std::abs(gf_step) > GF_EARLY_JUMP)
            found = "gf";
        if (!found) {
            mw_.Add(mw);
            gf_step_.Add(gf_step);
            last_gf_ = in.l1_m - in.l2_m;
            last_mw_ = mw;
        }
    } else if (in.single && !found) {
        const double cmc_step = in.c1 - in.l1_m - last_cmc_;
        if (cmc_step_.Count() >= WARM_UP ? Beyond(cmc_step_, cmc_step, CMC_SIGMA_FLOOR)
                                         : std::abs(cmc_step) > CMC_EARLY_JUMP)
            found = "cmc";
        else {
            cmc_step_.Add(cmc_step);
            last_cmc_ = in.c1 - in.l1_m;
        }
    }
    if (found) Seed(in);
    return found;
}

}  // namespace qc
