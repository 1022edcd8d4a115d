#include "rtcm/msm_messages.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "rtcm/bit_writer.h"
#include "rtcm/frame.h"

namespace rtcm {

namespace {

constexpr int MAX_CELLS = 64;
constexpr double WEEK_S = 604800.0, DAY_S = 86400.0;
constexpr double MOSCOW_S = 3 * 3600.0;
constexpr uint64_t ROUGH_INVALID = 0xFF;

double Floor_Mod(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0.0 ? r + b : r;
}

// Satellites of one message (a run of the epoch's), and the signals any of
// them has.
struct Group {
    const Sat_Cells* first = nullptr;
    size_t count = 0;
    uint32_t signal_mask = 0;  // bit 31 - (id - 1) for signal id
    const Sat_Cells* begin() const { return first; }
    const Sat_Cells* end() const { return first + count; }
};

uint32_t Signal_Bit(int id) {
    return 1u << (32 - id);
}

void Groups_Of(const std::vector<Sat_Cells>& sats, std::vector<Group>& groups) {
    groups.clear();
    for (const Sat_Cells& sat : sats) {
        uint32_t mask = 0;
        for (const Cell& c : sat.cells) mask |= Signal_Bit(c.kind.msm_id);
        if (!groups.empty()) {
            Group& g = groups.back();
            const int signals = __builtin_popcount(g.signal_mask | mask);
            if ((static_cast<int>(g.count) + 1) * signals <= MAX_CELLS) {
                ++g.count;
                g.signal_mask |= mask;
                continue;
            }
        }
        groups.push_back({&sat, 1, mask});
    }
}

// The satellite's rough range in 2^-10 ms, from its first code (or phase).
std::optional<int64_t> Rough_Range(const Sat_Cells& sat) {
    std::optional<double> ref;
    for (const Cell& c : sat.cells)
        if (c.code_m && !ref) ref = c.code_m;
    for (const Cell& c : sat.cells)
        if (c.phase_m && !ref) ref = c.phase_m;
    if (!ref) return std::nullopt;
    const double units = std::nearbyint(*ref / RANGE_MS_M * 1024.0);
    if (!(units >= 0.0 && units < 255.0 * 1024.0)) return std::nullopt;
    return static_cast<int64_t>(units);
}

std::optional<double> Rough_Rate(const Sat_Cells& sat) {
    for (const Cell& c : sat.cells)
        if (c.rate_mps) {
            const std::optional<int64_t> r = Fit_Signed(14, *c.rate_mps, 1.0);
            if (r) return static_cast<double>(*r);
            return std::nullopt;
        }
    return std::nullopt;
}

// A satellite of a message with its rough range and rate.
struct Placed_Sat {
    const Sat_Cells* sat = nullptr;
    std::optional<int64_t> rough;  // 2^-10 ms
    double rough_m = 0.0;
    std::optional<double> rough_rate;
};

// The fields of a cell as they are written: computed in one pass, so that
// the divisions of the cells overlap, then written column by column.
struct Cell_Fields {
    int64_t code, phase, rate;
    uint64_t lock, cnr;
    bool half_cycle;
};

// What a message is put together in, kept from one to the next.
struct Scratch {
    std::vector<Placed_Sat> sats;
    std::vector<Cell_Fields> cells;
    Bit_Writer writer;
};

// value / scale rounded into a signed field, or the field's invalid pattern.
int64_t Signed_Field(int bits, const std::optional<double>& value, double scale) {
    const std::optional<int64_t> fit = value ? Fit_Signed(bits, *value, scale) : std::nullopt;
    return fit ? *fit : -(int64_t{1} << (bits - 1));
}
// The same with the inverse of a scale that is a power of two: a product
// instead of a division, the same value.
int64_t Signed_Field_Times(int bits, const std::optional<double>& value, double inverse) {
    const std::optional<int64_t> fit = value ? Fit_Units(bits, *value * inverse) : std::nullopt;
    return fit ? *fit : -(int64_t{1} << (bits - 1));
}

void Write_Group(const Observation_Epoch& epoch, char system, const Msm_Settings& settings,
                 int leap_seconds, bool more, const Group& group, std::vector<uint8_t>& out) {
    thread_local Scratch scratch;
    const bool seven = settings.level == 7;
    const int base = system == 'G' ? 1070 : 1080;
    Bit_Writer& w = scratch.writer;
    w.Clear();
    w.Unsigned(12, base + settings.level).Unsigned(12, settings.station_id);
    w.Unsigned(30, system == 'G' ? Gps_Epoch_Time(epoch.seconds_of_week)
                                 : Glonass_Epoch_Time(epoch.seconds_of_week, leap_seconds));
    w.Unsigned(1, more ? 1 : 0).Unsigned(3, 0).Unsigned(7, 0);
    w.Unsigned(2, epoch.clock_steered ? 1 : 0).Unsigned(2, 0);  // internal clock
    w.Unsigned(1, 0).Unsigned(3, 0);  // no divergence-free smoothing stated
    uint64_t sat_mask = 0;
    for (const Sat_Cells& s : group) sat_mask |= uint64_t{1} << (64 - s.number);
    w.Unsigned(64, sat_mask).Unsigned(32, group.signal_mask);
    // Satellites go in number order, as their mask does.
    std::vector<Placed_Sat>& sats = scratch.sats;
    sats.clear();
    for (const Sat_Cells& s : group) {
        Placed_Sat& p = sats.emplace_back();
        p.sat = &s;
        p.rough = Rough_Range(s);
        p.rough_rate = Rough_Rate(s);
        if (p.rough) p.rough_m = static_cast<double>(*p.rough) / 1024.0 * RANGE_MS_M;
    }
    std::sort(sats.begin(), sats.end(), [](const Placed_Sat& a, const Placed_Sat& b) {
        return a.sat->number < b.sat->number;
    });
    // The cells, satellite by satellite over the message's signals in
    // signal-number order (the mask's highest bit first); the cell mask is
    // at most 64 bits.
    const int code_bits = seven ? 20 : 15, phase_bits = seven ? 24 : 22;
    // The inverses of the fine fields' scales (2^-29 or 2^-24 ms, 2^-31 or
    // 2^-29 ms) and of the strength's (1/16 or 1 dB-Hz).
    const double per_code = seven ? 0x1p29 : 0x1p24, per_phase = seven ? 0x1p31 : 0x1p29;
    const double per_cnr = seven ? 16.0 : 1.0;
    std::vector<Cell_Fields>& cells = scratch.cells;
    cells.clear();
    uint64_t cell_mask = 0;
    int cell_bits = 0;
    for (const Placed_Sat& p : sats) {
        for (uint32_t mask = group.signal_mask; mask != 0; ++cell_bits) {
            const int id = __builtin_clz(mask) + 1;
            mask &= ~Signal_Bit(id);
            const Cell* found = nullptr;
            for (const Cell& c : p.sat->cells)
                if (c.kind.msm_id == id) found = &c;
            cell_mask = cell_mask << 1 | (found ? 1 : 0);
            if (!found) continue;
            std::optional<double> code_ms, phase_ms, rate_mps;
            if (p.rough) {
                if (found->code_m) code_ms = (*found->code_m - p.rough_m) / RANGE_MS_M;
                if (found->phase_m) phase_ms = (*found->phase_m - p.rough_m) / RANGE_MS_M;
            }
            if (found->rate_mps && p.rough_rate) rate_mps = *found->rate_mps - *p.rough_rate;
            Cell_Fields& f = cells.emplace_back();
            f.code = Signed_Field_Times(code_bits, code_ms, per_code);
            f.phase = Signed_Field_Times(phase_bits, phase_ms, per_phase);
            f.rate = seven ? Signed_Field(15, rate_mps, 0.0001) : 0;
            f.lock = static_cast<uint64_t>(seven ? Msm_Lock_Indicator_Extended(found->lock_s)
                                                 : Msm_Lock_Indicator(found->lock_s));
            f.cnr = Unsigned_Units(seven ? 10 : 6, found->cnr_dbhz * per_cnr, 0);
            f.half_cycle = found->half_cycle;
        }
    }
    w.Unsigned(cell_bits, cell_mask);
    for (const Placed_Sat& p : sats)
        w.Unsigned(8, p.rough ? static_cast<uint64_t>(*p.rough >> 10) : ROUGH_INVALID);
    if (seven)
        for (const Placed_Sat& p : sats) {
            const std::optional<int>& k = p.sat->channel;
            w.Unsigned(4, system == 'R' ? (k && *k >= -7 && *k <= 6 ? *k + 7 : 15) : 0);
        }
    for (const Placed_Sat& p : sats)
        w.Unsigned(10, p.rough ? static_cast<uint64_t>(*p.rough & 1023) : 0);
    if (seven)
        for (const Placed_Sat& p : sats) w.Signed_Scaled(14, p.rough_rate, 1.0);
    for (const Cell_Fields& f : cells) w.Signed(code_bits, f.code);
    for (const Cell_Fields& f : cells) w.Signed(phase_bits, f.phase);
    for (const Cell_Fields& f : cells) w.Unsigned(seven ? 10 : 4, f.lock);
    for (const Cell_Fields& f : cells) w.Unsigned(1, f.half_cycle ? 1 : 0);
    for (const Cell_Fields& f : cells) w.Unsigned(seven ? 10 : 6, f.cnr);
    if (seven)
        for (const Cell_Fields& f : cells) w.Signed(15, f.rate);
    w.Pad();
    Append_Frame(w.Data(), w.Size(), out);
}

}  // namespace

uint32_t Gps_Epoch_Time(double seconds_of_week) {
    if (!std::isfinite(seconds_of_week)) return 0;
    return static_cast<uint32_t>(std::llround(Floor_Mod(seconds_of_week, WEEK_S) * 1000.0)) %
           604800000u;
}

uint32_t Glonass_Epoch_Time(double gps_seconds_of_week, int leap_seconds) {
    if (!std::isfinite(gps_seconds_of_week)) return 0;
    const double moscow = Floor_Mod(gps_seconds_of_week - leap_seconds + MOSCOW_S, WEEK_S);
    long long ms = std::llround(moscow * 1000.0) % 604800000LL;
    const long long day_ms = static_cast<long long>(DAY_S * 1000.0);
    return static_cast<uint32_t>((ms / day_ms) << 27 | (ms % day_ms));
}

int Msm_Lock_Indicator(double lock_s) {
    const double ms = lock_s * 1000.0;
    if (!(ms >= 32.0)) return 0;
    if (ms >= 524288.0) return 15;
    // 32 x 2^(i-1) ms <= lock time < 32 x 2^i ms.
    // i is the bit width of the whole multiples of 32 ms (at least 1 here).
    const auto whole = static_cast<unsigned long long>(ms) >> 5;
    return std::bit_width(whole);
}

int Msm_Lock_Indicator_Extended(double lock_s) {
    if (!(lock_s > 0.0)) return 0;
    if (lock_s >= 67108.864) return 704;
    const long long ms = static_cast<long long>(lock_s * 1000.0);
    if (ms < 64) return static_cast<int>(ms);
    // From 2^(k+5) ms on, steps of 2^k ms, 32 indicators a step size: k is
    // the least with ms < 2^(k+6).
    const int k = std::bit_width(static_cast<unsigned long long>(ms)) - 6;
    if (k > 20) return 704;
    return static_cast<int>((ms + k * (1LL << (k + 5))) >> k);
}

int Append_Msm(const Observation_Epoch& epoch, char system, const Msm_Settings& settings,
               int leap_seconds, bool more_follow, std::vector<uint8_t>& out) {
    thread_local std::vector<Group> groups;
    Groups_Of(system == 'G' ? epoch.gps : epoch.glonass, groups);
    for (size_t i = 0; i < groups.size(); ++i)
        Write_Group(epoch, system, settings, leap_seconds, more_follow || i + 1 < groups.size(),
                    groups[i], out);
    return static_cast<int>(groups.size());
}

}  // namespace rtcm
