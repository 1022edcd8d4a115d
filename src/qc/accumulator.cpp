/*
 * Turns each decoded epoch into one Kept_Epoch and a Sample for each satellite that has a value,
 * stored by satellite and pointing back at the epoch by index. When the raw epoch comes along, its
 * smoothing counts are matched to the satellites by svprn to mark lock restarts. Epochs must be
 * added in time order, since the analysis takes the first and last as the span. The mutex guards
 * the report counts alone, so Add_Epoch must not run while Finish reads the data.
 */
#include "qc/accumulator.h"

#include "qc/analysis.h"

namespace qc {

namespace {

// Warning bits that make the conversion blank a value.
constexpr uint8_t PHASE_QUESTIONABLE = 0x04;
constexpr uint8_t CODE_QUESTIONABLE = 0x08;

// Code and phase are judged apart, so one block can count twice: with only a signal strength and
// warning 0x0C it adds to both questionable entries.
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

Session_Accumulator::Tracked& Session_Accumulator::Tracked_Of(int key, int svprn) {
    // The satellite last seen under each svprn is remembered, which saves the map lookups while
    // its key stays the same. The pointers stay good because a std::map does not move its elements
    // when others are inserted.
    auto& [known_key, tracked] = by_svprn_[static_cast<std::size_t>(svprn) & 0xFFu];
    if (!tracked || known_key != key) {
        Tracked& t = tracked_[key];
        if (!t.samples) t.samples = &data_.samples[key];
        known_key = key, tracked = &t;
    }
    return *tracked;
}

void Session_Accumulator::Index_Records(const Raw_Epoch& raw) {
    first_record_.fill(-1);
    const int count = raw.count < 0 ? 0 : raw.count > 24 ? 24 : raw.count;
    // Going backwards leaves the lowest index in place when a number occurs twice.
    for (int i = count - 1; i >= 0; --i)
        first_record_[raw.records[i].svprn] = static_cast<int8_t>(i);
}

bool Session_Accumulator::Counter_Restarted(Tracked& tracked, const Raw_Epoch& raw, int svprn) {
    const int i = first_record_[static_cast<std::size_t>(svprn) & 0xFFu];
    if (i < 0) return false;
    const RAWDATA& r = raw.records[i];
    const int blocks = raw.blocks == 3 ? 3 : 1;
    bool restarted = false;
    // Restarted stands before the ||, so each block's count sees this epoch even after another
    // block has restarted.
    for (int b = 0; b < blocks; ++b)
        restarted = tracked.locks[b].Restarted(r.obs[b].smooth_count, raw.gps_seconds) || restarted;
    return restarted;
}

uint32_t Session_Accumulator::Site_Index(const std::string& site) {
    auto& sites = data_.sites;
    // Trying the last epoch's site first spares the search while the site stays the same.
    if (!data_.epochs.empty() && sites[data_.epochs.back().site] == site)
        return data_.epochs.back().site;
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (sites[i] == site) return static_cast<uint32_t>(i);
    sites.push_back(site);
    return static_cast<uint32_t>(sites.size() - 1);
}

void Session_Accumulator::Add_Epoch(const observables::Epoch& e, const Raw_Epoch* raw) {
    // Taken before the push, so it is the position this epoch gets in the store.
    const auto index = static_cast<uint32_t>(data_.epochs.size());
    Kept_Epoch kept;
    kept.time = e.gps_seconds;
    kept.clock_offset_s = e.clock_offset_s, kept.clock_drift = e.clock_drift;
    kept.x = e.x, kept.y = e.y, kept.z = e.z;
    kept.clock_step_ms = e.clock_step_ms, kept.clock_stepped_ms = e.clock_stepped_ms;
    kept.site = Site_Index(e.site);
    kept.clock_known = e.clock_known, kept.has_fix = e.has_fix;
    data_.epochs.push_back(kept);
    if (data_.site.empty()) data_.site = e.site;
    data_.dual = data_.dual || e.dual;
    const bool records = raw && raw->records;
    if (records) Index_Records(*raw);
    for (const observables::Satellite& sat : e.satellites) {
        Sample s;
        s.epoch = index;
        s.elevation = static_cast<float>(sat.elevation_deg);
        s.azimuth = static_cast<float>(sat.azimuth_deg);
        unsigned has_code = 0, has_phase = 0, has_snr = 0, lli = 0;
        double code[3] = {}, phase[3] = {};
        float snr[3] = {};
        for (int b = 0; b < 3; ++b) {
            const observables::Signal& sig = sat.signals[b];
            if (!sig.present) continue;
            const unsigned bit = 1u << b;
            if (sig.has_code) has_code |= bit, code[b] = sig.code_m;
            if (sig.has_phase) has_phase |= bit, phase[b] = sig.phase_cycles;
            if (sig.has_snr) has_snr |= bit, snr[b] = static_cast<float>(sig.snr_dbhz);
            if (sig.lli & 1) lli |= bit;
            Count_Blanked(sig, data_.rejected);
        }
        // A satellite without values leaves no sample, but its refused signals are already counted
        // in rejected.
        if (!has_code && !has_phase && !has_snr) continue;
        s.has_code = has_code & 7, s.has_phase = has_phase & 7, s.has_snr = has_snr & 7;
        s.lli = lli & 7;
        // Code prefers block 1, while phase and strength prefer block 0: with both present (mask
        // 3), code1 is code[1] but phase1 is phase[0]. A value whose mask bits are unset stays 0,
        // so readers must test the has_ bits first.
        s.code1 = (has_code & 2) ? code[1] : code[0], s.code2 = code[2];
        s.phase1 = (has_phase & 1) ? phase[0] : phase[1], s.phase2 = phase[2];
        s.snr1 = (has_snr & 1) ? snr[0] : snr[1], s.snr2 = snr[2];
        Tracked& tracked = Tracked_Of(System_Key(sat.system, sat.number), sat.svprn);
        if (records) s.counter_reset = Counter_Restarted(tracked, *raw, sat.svprn);
        tracked.samples->push_back(s);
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
