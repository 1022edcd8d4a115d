/*
 * Turns an impairment plan into a qc report by way of the real decoder, and separately counts from
 * the sky model what that report should contain. Check gives Collect a fresh accumulator and then
 * calls Finish on it; Standard_Report does this once for Standard_Plan and keeps the result for
 * the life of the process. Count_From_Sky bypasses the decoder and the accumulator, so its counts
 * are an independent reference for both.
 */
#include "impaired_session.h"

#include <algorithm>
#include <memory>

#include "decode/ashtech/models.h"
#include "qc/raw_feed.h"
#include "support/ashtech_feed.h"

namespace qc_test {

std::vector<int> Satellites_At_Start(const impairments::Plan& plan) {
    std::vector<int> prns;
    for (const auto& s : impairments::Sky_Of(plan).Visible(plan.start, 15.0, false))
        prns.push_back(s.prn);
    return prns;
}

impairments::Plan Standard_Plan() {
    impairments::Plan plan;
    plan.start = 237600.0;  // eight satellites above 15 degrees
    // The start has to be set before this call, because the victims are taken from the sky at that
    // second. at(5) below throws if fewer than six satellites are up, so an unsuitable start fails
    // at once.
    const std::vector<int> high = Satellites_At_Start(plan);
    plan.slips = {{400, high.at(0), 3, 0, false},
                  {700, high.at(1), 0, 2, false},
                  {1000, high.at(2), 1, 1, false},
                  {1300, high.at(3), 0, 0, true, false},
                  {1650, high.at(5), 0, 0, false, true}};
    plan.multipath_prn = high.at(4);
    plan.multipath_amplitude_m = 0.8;
    plan.gap_start = 1500;
    plan.gap_epochs = 60;
    plan.clock_step_epoch = 900;
    return plan;
}

Sky_Count Count_From_Sky(const impairments::Plan& plan, double mask_deg) {
    const auto sky = impairments::Sky_Of(plan);
    Sky_Count count;
    for (int n = 0; n < plan.epochs; ++n) {
        auto tracked = sky.Visible(plan.start + n, plan.tracking_mask_deg, false);
        // The list runs from highest to lowest, so the cut keeps the 12 highest.
        if (tracked.size() > 12) tracked.resize(12);
        for (const auto& s : sky.Visible(plan.start + n, mask_deg, false)) {
            // Counted before the epoch is tested, so an epoch that was not sent raises expected
            // but not have.
            ++count.expected[s.prn], ++count.total_expected;
            bool sent = impairments::Epoch_Sent(plan, n);
            sent = sent && std::any_of(tracked.begin(), tracked.end(),
                                       [&](const auto& t) { return t.prn == s.prn; });
            if (sent) ++count.have[s.prn], ++count.total_have;
        }
    }
    return count;
}

void Collect(const impairments::Plan& plan, qc::Session_Accumulator& session) {
    qc::Raw_Feed feed(session);
    std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
    decoder->Add_Raw_Sink(&feed);
    // Without ephemerides the decoder learns the week from its reference only.
    if (!plan.ephemerides) decoder->Set_Week_Reference(plan.week);
    const ashtech_feed::Result result =
        ashtech_feed::Feed(*decoder, impairments::Z12_Session(plan));
    for (const Report& r : result.reports) session.Add_Report(r.number);
    // The decoder holds the address of a local, so it is detached while both still exist.
    decoder->Remove_Raw_Sink(&feed);
}

qc::Session_Report Check(const impairments::Plan& plan, const qc::Options& options) {
    qc::Session_Accumulator session;
    Collect(plan, session);
    return session.Finish(options);
}

const qc::Session_Report& Standard_Report() {
    static const qc::Session_Report report = [] {
        const impairments::Plan plan = Standard_Plan();
        const auto sky = impairments::Sky_Of(plan);
        qc::Options options;
        options.position = qc::Ecef{sky.Receiver().x, sky.Receiver().y, sky.Receiver().z};
        return Check(plan, options);
    }();
    return report;
}

}  // namespace qc_test
