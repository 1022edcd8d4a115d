#include "rtcm/observation_cells.h"

#include <cmath>

namespace rtcm {

namespace {

using observables::Block;

constexpr double GPS_L1_HZ = 1575.42e6, GPS_L2_HZ = 1227.60e6;
constexpr double GLONASS_L1_HZ = 1602.0e6, GLONASS_L1_STEP_HZ = 0.5625e6;
constexpr double GLONASS_L2_HZ = 1246.0e6, GLONASS_L2_STEP_HZ = 0.4375e6;
constexpr int LLI_SLIP = 1;

// The blocks of a raw record as signals, in signal-number order.
constexpr Signal_Kind GPS_SIGNALS[] = {
    {2, 1, false, observables::CA}, {4, 1, true, observables::P1}, {10, 2, true, observables::P2}};
constexpr Signal_Kind GLONASS_SIGNALS[] = {
    {2, 1, false, observables::CA}, {3, 1, true, observables::P1}, {9, 2, true, observables::P2}};

int Arc_Key(char system, int number, Block block) {
    return ((system == 'R' ? 1 : 0) * 64 + number) * 4 + block;
}

}  // namespace

double Wavelength(char system, int frequency, std::optional<int> channel) {
    using observables::SPEED_OF_LIGHT;
    if (system == 'G') return SPEED_OF_LIGHT / (frequency == 1 ? GPS_L1_HZ : GPS_L2_HZ);
    if (!channel) return 0.0;
    const double hz = frequency == 1 ? GLONASS_L1_HZ + *channel * GLONASS_L1_STEP_HZ
                                     : GLONASS_L2_HZ + *channel * GLONASS_L2_STEP_HZ;
    return SPEED_OF_LIGHT / hz;
}

namespace {

// The raw record of each converted satellite, for the satellites in their
// order: the first record with the satellite's number and channel as sent.
// The converter keeps the records' order, so a number not seen before in the
// epoch is found from where the last record was found; a number seen before
// is looked for from the start.
class Record_Finder {
  public:
    explicit Record_Finder(const Raw_Epoch& raw) : raw_(raw) {}
    const RAWDATA* Find(const observables::Satellite& sat) {
        const uint64_t bit =
            sat.svprn >= 0 && sat.svprn < 64 ? uint64_t{1} << sat.svprn : uint64_t{0};
        const bool again = bit == 0 || (seen_ & bit) != 0;
        seen_ |= bit;
        for (int i = again ? 0 : next_; i < raw_.count; ++i)
            if (raw_.records[i].svprn == sat.svprn && raw_.records[i].channel == sat.channel) {
                if (!again) next_ = i + 1;
                return &raw_.records[i];
            }
        return nullptr;
    }

  private:
    const Raw_Epoch& raw_;
    uint64_t seen_ = 0;  // bit n: a satellite sent as n came before
    int next_ = 0;
};

}  // namespace

void Cell_Builder::Build(const Raw_Epoch& raw, const observables::Epoch& epoch,
                         const std::map<int, int>& channels, bool clock_steered, bool smoothed,
                         Observation_Epoch& out) {
    out.week = epoch.week;
    out.seconds_of_week = epoch.seconds_of_week;
    out.clock_steered = clock_steered;
    out.smoothed = smoothed;
    out.gps.clear();
    out.glonass.clear();
    const double now = epoch.gps_seconds;
    // Without the L1 and L2 blocks only the C/A block counts.
    const int blocks = epoch.dual ? 3 : 1;
    uint64_t seen_gps = 0, seen_glonass = 0;  // bit n: satellite n has cells
    Record_Finder records(raw);
    for (const observables::Satellite& sat : epoch.satellites) {
        const RAWDATA* record = records.Find(sat);  // for every satellite, in order
        if (sat.system != 'G' && sat.system != 'R') continue;
        const bool gps = sat.system == 'G';
        // A satellite twice in one epoch: the first record with cells counts.
        uint64_t& seen = gps ? seen_gps : seen_glonass;
        Sat_List& list = gps ? out.gps : out.glonass;
        const uint64_t bit = sat.number >= 0 && sat.number < 64 ? uint64_t{1} << sat.number : 0;
        bool again = (seen & bit) != 0;
        if (bit == 0) {
            for (const Sat_Cells& other : list) again = again || other.number == sat.number;
        }
        if (again) continue;
        Sat_Cells& cells = list.Next();
        cells.number = sat.number;
        if (!gps) {
            const auto found = channels.find(sat.number);
            if (found != channels.end()) cells.channel = found->second;
        }
        const double wavelengths[2] = {Wavelength(sat.system, 1, cells.channel),
                                       Wavelength(sat.system, 2, cells.channel)};
        // The satellite's code, next to which every phase range lies.
        std::optional<double> reference;
        for (const observables::Signal& s : sat.signals)
            if (s.present && s.has_code && !reference) reference = s.code_m;
        const Signal_Kind* kinds = gps ? GPS_SIGNALS : GLONASS_SIGNALS;
        for (int b = 0; b < blocks; ++b) {
            const Signal_Kind& kind = kinds[b];
            const observables::Signal& s = sat.signals[kind.block];
            if (!s.present) continue;
            // Filled in place (a copy of a cell just written field by field
            // waits for those writes).
            Cell& cell = cells.cells.Next();
            cell.kind = kind;
            const double lambda = wavelengths[kind.frequency - 1];
            cell.wavelength_m = lambda;
            if (s.has_code) cell.code_m = s.code_m;
            if (s.has_snr) cell.cnr_dbhz = s.snr_dbhz;
            // The receiver says 0 while the phase's sign is still open.
            cell.half_cycle = record && record->obs[kind.block].polarity_known == 0;
            const int key = Arc_Key(sat.system, sat.number, kind.block);
            Arc& arc = arcs_[static_cast<size_t>(key)];
            if (s.has_phase && lambda > 0.0 && reference) {
                const double near_m = s.has_code ? s.code_m : *reference;
                bool fresh = !arc.live || (s.lli & LLI_SLIP) || arc.last_s >= now;
                double phase_m = 0.0;
                if (!fresh) {
                    phase_m = (s.phase_cycles - arc.cycles_removed) * lambda;
                    fresh = std::fabs(phase_m - *reference) > PHASE_RANGE_REACH_M;
                }
                if (fresh) {
                    if (!arc.live) live_.push_back(key);
                    arc.live = true;
                    arc.start_s = now;
                    arc.cycles_removed = std::nearbyint(s.phase_cycles - near_m / lambda);
                    phase_m = (s.phase_cycles - arc.cycles_removed) * lambda;
                }
                arc.last_s = now;
                cell.phase_m = phase_m;
                cell.lock_s = now - arc.start_s;
                // The P1 block's Doppler is the C/A block's: the receiver
                // measures the L1 carrier once.
                if (s.has_doppler && !(gps && kind.block == observables::P1))
                    cell.rate_mps = -s.doppler_hz * lambda;
            } else {
                arc.live = false;
            }
            if (!s.has_code && !cell.phase_m) continue;
            cells.cells.Keep();
        }
        if (!cells.cells.empty()) {
            list.Keep();
            seen |= bit;
        }
    }
    // Arcs of satellites no longer seen end.
    size_t kept = 0;
    for (const int key : live_) {
        Arc& arc = arcs_[static_cast<size_t>(key)];
        if (arc.live && arc.last_s < now) arc.live = false;
        if (arc.live) live_[kept++] = key;
    }
    live_.resize(kept);
}

void Cell_Builder::Restart() {
    for (const int key : live_) arcs_[static_cast<size_t>(key)].live = false;
    live_.clear();
}

}  // namespace rtcm
