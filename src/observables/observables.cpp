// Raw records to physical units, by the receiver's own flags.
#include "observables/observables.h"

#include <cmath>
#include <cstring>

#include "decode/ashtech/strength_tables.h"
#include "observables/position_fix.h"

namespace observables {

namespace {

constexpr int FIRST_GLONASS = 33;
constexpr int LAST_GLONASS = 57;
// Size of the table of seen satellites, which is indexed by number: GPS uses 1 to 32, GLONASS 33
// to 57.
constexpr int MAX_NUMBER = 64;

// Warning bits of a signal block.
constexpr uint8_t PHASE_QUESTIONABLE = 0x04;
constexpr uint8_t CODE_QUESTIONABLE = 0x08;
constexpr uint8_t ENCRYPTED_CODE = 0x20;
constexpr uint8_t POSSIBLE_SLIP = 0x40;
constexpr uint8_t LOSS_OF_LOCK = 0x80;

// Carriers of the code-minus-phase evidence of a clock step; the GLONASS
// channel's offset from the nominal carrier is far below what matters there.
constexpr double GPS_L1_HZ = 1575.42e6;
constexpr double GLONASS_L1_HZ = 1602.0e6;

// GLONASS slot 1 maps to 33, clear of the GPS numbers.
int Slot_Of(char system, int number) {
    return (system == 'R' ? 32 : 0) + number;
}

}  // namespace

// On false, system and number are left untouched.
bool Satellite_Of(int svprn, bool dual, char& system, int& number) {
    if (svprn == 0 && dual) svprn = 32;
    if (svprn >= 1 && svprn < FIRST_GLONASS) {
        system = 'G';
        number = svprn;
        return true;
    }
    if (svprn >= FIRST_GLONASS && svprn <= LAST_GLONASS) {
        system = 'R';
        number = svprn - 32;
        return true;
    }
    return false;
}

// The range check guards the table index; P1 and P2 share one table.
int Strength_Dbhz(int ireg, Block block) {
    if (ireg < 0 || ireg > 255) return 0;
    return (block == CA ? strength_tables::CA() : strength_tables::P())[ireg];
}

struct Converter::State {
    bool has_previous = false;
    bool seen[MAX_NUMBER] = {};  // satellites of the previous epoch
    Clock_Step_Detector clock;
    Clock_Reading reading;  // scratch, kept for its allocation
};

// The state is held by shared pointer, so a copied Converter continues with the same state as its
// source, though with its own list of jumps.
Converter::Converter(Options options) : options_(options), state_(std::make_shared<State>()) {}

void Converter::Restart() {
    *state_ = State{};
    jumps_.clear();
    jump_count_ = 0;
}

bool Converter::Steps_Repaired() const {
    return options_.clock == Clock_Mode::Repair && state_->clock.Stepped();
}

bool Record_Has_Fix(const PBN_RECORD& p) {
    return p.pdop != 0 && (p.x != 0.0 || p.y != 0.0 || p.z != 0.0);
}

namespace {

// Every field of s from one signal block, in place (the epoch's storage is
// reused from epoch to epoch).
// strengths: the block's table of Strength_Dbhz, or null when the counts are
// already dB-Hz.
void Convert_Signal(const CHAN_OBS& o, Block block, const unsigned char* strengths, double leap_s,
                    Signal& s) {
    s.present = true;
    s.warning = o.warning;
    s.good_bad = o.good_bad;
    s.ireg = o.ireg;
    const bool p_block = block != CA;
    s.has_code = o.raw_range != 0.0 && !(o.warning & CODE_QUESTIONABLE);
    s.code_m = s.has_code ? (o.raw_range - leap_s) * SPEED_OF_LIGHT : 0.0;
    s.has_snr = o.ireg > 0;
    s.snr_dbhz = !s.has_snr ? 0.0 : strengths ? strengths[o.ireg] : o.ireg;
    const bool phase = o.phase != 0.0 && !(o.warning & PHASE_QUESTIONABLE);
    s.has_phase = phase;
    s.phase_cycles = phase ? o.phase : 0.0;
    s.has_doppler = phase;
    s.doppler_hz = phase ? -static_cast<double>(o.doppler) * 0.0001 : 0.0;
    s.ssi = phase && s.has_snr ? Strength_Digit(s.snr_dbhz) : 0;
    int lli = o.warning & (POSSIBLE_SLIP | LOSS_OF_LOCK) ? LLI_SLIP : 0;
    const bool encrypted = p_block && (o.warning & ENCRYPTED_CODE);
    if (encrypted) lli |= LLI_ANTI_SPOOFING;
    s.lli = lli;
    s.code_lli = encrypted ? LLI_ANTI_SPOOFING : 0;
}

// The C/A code and phase of each satellite with both usable, in metres:
// the observations' evidence of a clock step.
void Ranges_Of(const Raw_Epoch& raw, bool dual, std::vector<Range_Sample>& out) {
    out.clear();
    const int count = raw.count < 0 ? 0 : raw.count > 24 ? 24 : raw.count;
    for (int i = 0; i < count; ++i) {
        const RAWDATA& r = raw.records[i];
        char system = 'G';
        int number = 0;
        if (!Satellite_Of(r.svprn, dual, system, number)) continue;
        const CHAN_OBS& o = r.obs[0];
        if (o.raw_range == 0.0 || o.phase == 0.0 || !std::isfinite(o.raw_range) ||
            !std::isfinite(o.phase) || (o.warning & (CODE_QUESTIONABLE | PHASE_QUESTIONABLE)))
            continue;
        const double wavelength = SPEED_OF_LIGHT / (system == 'R' ? GLONASS_L1_HZ : GPS_L1_HZ);
        out.push_back(
            {Slot_Of(system, number), o.raw_range * SPEED_OF_LIGHT, o.phase * wavelength});
    }
}

}  // namespace

Epoch Converter::Convert(const Raw_Epoch& raw) {
    Epoch e;
    Convert(raw, e);
    return e;
}

void Converter::Convert(const Raw_Epoch& raw, Epoch& e) {
    State& st = *state_;
    e.clock_jump = false;
    e.week = raw.week;
    e.receiver_seconds = raw.gps_seconds;
    e.dual = raw.blocks == 3;
    const PBN_RECORD& pos = *raw.position;
    size_t site_length = 0;
    while (site_length < sizeof pos.site && pos.site[site_length] != '\0') ++site_length;
    e.site.assign(pos.site, site_length);
    e.x = pos.x;
    e.y = pos.y;
    e.z = pos.z;
    e.has_fix = Has_Fix(pos);
    e.clock_drift = pos.clock_drift;

    // The clock: the step detector reads the record's offset and drift and
    // the C/A code and phase of every satellite.
    const double offset_s = pos.clock_offset / SPEED_OF_LIGHT;
    e.clock_known = Record_Has_Fix(pos);
    Clock_Reading& reading = st.reading;
    reading.time = raw.gps_seconds;
    reading.offset_s.reset();
    reading.drift.reset();
    if (e.clock_known && std::isfinite(offset_s)) reading.offset_s = offset_s;
    if (reading.offset_s && pos.clock_drift != 0.0 && std::isfinite(pos.clock_drift))
        reading.drift = pos.clock_drift / SPEED_OF_LIGHT;
    Ranges_Of(raw, e.dual, reading.ranges);
    const Clock_Finding found = st.clock.Next(reading);
    e.clock_stepped_ms = found.step_ms;
    if (found.jump_s) {
        e.clock_jump = true;
        if (jumps_.size() < MAX_CLOCK_JUMPS_KEPT)
            jumps_.push_back({raw.gps_seconds, *found.jump_s});
        ++jump_count_;
    }
    const int k = options_.clock == Clock_Mode::Repair ? -st.clock.Steps_Ms() : 0;
    e.clock_step_ms = k;
    const double shift_s = k * 0.001;
    e.gps_seconds = raw.gps_seconds + shift_s;
    e.seconds_of_week = pos.tow + shift_s;
    e.clock_offset_s = offset_s + shift_s;

    bool seen_now[MAX_NUMBER] = {};
    const int count = raw.count < 0 ? 0 : raw.count > 24 ? 24 : raw.count;
    const int blocks = e.dual ? 3 : 1;
    // The strength tables by block (a count is a byte: every count has its entry).
    static_assert(sizeof(CHAN_OBS::ireg) == 1);
    const unsigned char* strengths[3] = {strength_tables::CA(), strength_tables::P(),
                                         strength_tables::P()};
    if (options_.raw_signal_strength) strengths[0] = strengths[1] = strengths[2] = nullptr;
    // The satellites' storage is kept: every field of each is set below.
    if (e.satellites.size() < static_cast<size_t>(count)) e.satellites.resize(count);
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const RAWDATA& r = raw.records[i];
        char system = 'G';
        int number = 0;
        if (!Satellite_Of(r.svprn, e.dual, system, number)) continue;
        Satellite& sat = e.satellites[used++];
        sat.system = system;
        sat.number = number;
        sat.svprn = r.svprn;
        sat.elevation_deg = r.elevation;
        sat.azimuth_deg = r.azimuth * 2.0;
        sat.channel = r.channel;
        // GLONASS ranges come on the UTC time scale: whole leap seconds above
        // the time of flight, which is always below one second.
        const double leap_s = sat.system == 'R' ? std::floor(r.obs[0].raw_range) : 0.0;
        for (int b = 0; b < blocks; ++b) {
            Signal& s = sat.signals[b];
            const CHAN_OBS& o = r.obs[b];
            Convert_Signal(o, static_cast<Block>(b), strengths[b], leap_s > 0.0 ? leap_s : 0.0, s);
            if (s.has_code) {
                if (options_.code == Code_Mode::Smoothed) s.code_m -= o.smoothing;
                s.code_m += shift_s * SPEED_OF_LIGHT;
            }
        }
        for (int b = blocks; b < 3; ++b) sat.signals[b] = Signal{};
        const int slot = Slot_Of(sat.system, sat.number);
        if (slot < MAX_NUMBER) {
            if (st.has_previous && !st.seen[slot])
                for (Signal& s : sat.signals)
                    if (s.present) s.lli |= LLI_SLIP;
            seen_now[slot] = true;
        }
    }

    e.satellites.resize(used);
    std::memcpy(st.seen, seen_now, sizeof seen_now);
    st.has_previous = true;
}

}  // namespace observables
