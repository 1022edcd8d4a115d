#include "qc/accumulator.h"

#include "qc/analysis.h"

namespace qc {

namespace {

// Warning bits that make the conversion blank a value.
constexpr uint8_t PHASE_QUESTIONABLE = 0x04;
constexpr uint8_t CODE_QUESTIONABLE = 0x08;

void Count_Blanked(const observables::Signal& s, std::map<std::string, std::size_t>& rejected) {
    // A block that carries nothing at all is a signal not tracked, not a rejected one.
    if (!s.has_code && !s.has_phase && !s.has_snr && !s.warning) return;
    if (!s.has_code)
        ++rejected[s.warning & CODE_QUESTIONABLE ? "code questionable (warning 0x08)" : "no code"];
    if (!s.has_phase)
        ++rejected[s.warning & PHASE_QUESTIONABLE ? "phase questionable (warning 0x04)"
                                                  : "no phase"];
}

}  // namespace

bool Session_Accumulator::Counter_Restarted(int key, const Raw_Epoch& raw, int svprn) {
    const int blocks = raw.blocks == 3 ? 3 : 1;
    for (int i = 0; i < raw.count && i < 24; ++i) {
        const RAWDATA& r = raw.records[i];
        if (r.svprn != svprn) continue;
        auto& counts = lock_counts_[key];
        bool restarted = false;
        for (int b = 0; b < blocks; ++b)
            restarted = counts[b].Restarted(r.obs[b].smooth_count, raw.gps_seconds) || restarted;
        return restarted;
    }
    return false;
}

void Session_Accumulator::Add_Epoch(const observables::Epoch& e, const Raw_Epoch* raw) {
    const auto index = static_cast<uint32_t>(data_.epochs.size());
    data_.epochs.push_back({e.gps_seconds, e.clock_offset_s, e.clock_drift, e.clock_step_ms,
                            e.clock_stepped_ms, e.clock_known, e.x, e.y, e.z, e.has_fix, e.site});
    if (data_.site.empty()) data_.site = e.site;
    data_.dual = data_.dual || e.dual;
    for (const observables::Satellite& sat : e.satellites) {
        Sample s;
        s.epoch = index;
        s.elevation = static_cast<float>(sat.elevation_deg);
        s.azimuth = static_cast<float>(sat.azimuth_deg);
        for (int b = 0; b < 3; ++b) {
            const observables::Signal& sig = sat.signals[b];
            if (!sig.present) continue;
            const uint16_t bit = static_cast<uint16_t>(1u << b);
            if (sig.has_code) s.has_code |= bit, s.code[b] = sig.code_m;
            if (sig.has_phase) s.has_phase |= bit, s.phase[b] = sig.phase_cycles;
            if (sig.has_snr) s.has_snr |= bit, s.snr[b] = static_cast<float>(sig.snr_dbhz);
            if (sig.lli & 1) s.lli |= static_cast<uint8_t>(bit);
            Count_Blanked(sig, data_.rejected);
        }
        if (!s.has_code && !s.has_phase && !s.has_snr) continue;
        const int key = System_Key(sat.system, sat.number);
        if (raw && raw->records) s.counter_reset = Counter_Restarted(key, *raw, sat.svprn);
        data_.samples[key].push_back(s);
    }
}

void Session_Accumulator::Set_Identity(const std::string& model, const std::string& board,
                                       const std::string& firmware) {
    data_.model = model;
    data_.board = board;
    data_.firmware = firmware;
}

void Session_Accumulator::Add_Report(int number) {
    std::lock_guard<std::mutex> lock(reports_mutex_);
    ++reports_[number];
}

Session_Report Session_Accumulator::Finish(const Options& options) const {
    Session_Report report = Analyse(data_, options);
    std::lock_guard<std::mutex> lock(reports_mutex_);
    report.reports = reports_;
    return report;
}

}  // namespace qc
