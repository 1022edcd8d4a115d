#include "rtcm/msm_messages.h"

#include <algorithm>
#include <array>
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

// The bits set in a signal mask (a few): without the library call that
// std::popcount is on targets without the instruction.
int Signals_In(uint32_t mask) {
    int n = 0;
    for (; mask != 0; mask &= mask - 1) ++n;
    return n;
}

void Groups_Of(const Sat_List& sats, std::vector<Group>& groups) {
    groups.clear();
    for (const Sat_Cells& sat : sats) {
        const uint32_t mask = sat.cells.msm_signals;
        if (!groups.empty()) {
            Group& g = groups.back();
            // At least one: a message has at most 64 satellites too.
            const int signals = std::max(Signals_In(g.signal_mask | mask), 1);
            if ((static_cast<int>(g.count) + 1) * signals <= MAX_CELLS) {
                ++g.count;
                g.signal_mask |= mask;
                continue;
            }
        }
        groups.push_back({&sat, 1, mask});
    }
}

// The satellite's rough range in 2^-10 ms, from its first code (or phase);
// -1 for none.
int64_t Rough_Range(const Sat_Cells& sat) {
    std::optional<double> ref;
    for (const Cell& c : sat.cells)
        if (c.code_m && !ref) ref = c.code_m;
    for (const Cell& c : sat.cells)
        if (c.phase_m && !ref) ref = c.phase_m;
    if (!ref) return -1;
    const double units = Round_Half_Even(*ref / RANGE_MS_M * 1024.0);
    if (!(units >= 0.0 && units < 255.0 * 1024.0)) return -1;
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

constexpr size_t MAX_SATELLITES = 64;

// A message's fields as they are written, column by column: computed in
// one pass over the cells (so that their divisions overlap), then each
// column written in one run.
struct Columns {
    std::array<const Sat_Cells*, MAX_SATELLITES> sats;
    size_t sat_count = 0;
    std::array<uint64_t, MAX_SATELLITES> rough_ms, rough_fine, channel;
    std::array<int64_t, MAX_SATELLITES> rough_rate;
    std::array<int64_t, MAX_CELLS> code, phase, rate;
    std::array<uint64_t, MAX_CELLS> lock, half_cycle, cnr;
};

// The fields' widths and scales of MSM4 and MSM7.
template <int LEVEL>
struct Layout {
    static constexpr bool SEVEN = LEVEL == 7;
    static constexpr int CODE_BITS = SEVEN ? 20 : 15, PHASE_BITS = SEVEN ? 24 : 22;
    static constexpr int LOCK_BITS = SEVEN ? 10 : 4, CNR_BITS = SEVEN ? 10 : 6;
    static constexpr int RATE_BITS = 15, ROUGH_RATE_BITS = 14;
    // The inverses of the fine fields' scales (2^-29 or 2^-24 ms, 2^-31 or
    // 2^-29 ms) and of the strength's (1/16 or 1 dB-Hz): products instead
    // of divisions by powers of two, the same values.
    static constexpr double PER_CODE = SEVEN ? 0x1p29 : 0x1p24;
    static constexpr double PER_PHASE = SEVEN ? 0x1p31 : 0x1p29;
    static constexpr double PER_CNR = SEVEN ? 16.0 : 1.0;
    static constexpr double RATE_SCALE = 0.0001;  // m/s
};

template <int LEVEL>
void Write_Group(const Observation_Epoch& epoch, char system, const Msm_Settings& settings,
                 int leap_seconds, bool more, const Group& group, std::vector<uint8_t>& out) {
    using L = Layout<LEVEL>;
    thread_local Columns columns;
    thread_local Bit_Writer writer;
    Columns& f = columns;
    const int base = system == 'G' ? 1070 : 1080;
    Bit_Writer& w = writer;
    w.Clear();
    w.Unsigned(12, base + LEVEL).Unsigned(12, settings.station_id);
    w.Unsigned(30, system == 'G' ? Gps_Epoch_Time(epoch.seconds_of_week)
                                 : Glonass_Epoch_Time(epoch.seconds_of_week, leap_seconds));
    w.Unsigned(1, more ? 1 : 0).Unsigned(3, 0).Unsigned(7, 0);
    w.Unsigned(2, epoch.clock_steered ? 1 : 0).Unsigned(2, 0);  // internal clock
    w.Unsigned(1, 0).Unsigned(3, 0);  // no divergence-free smoothing stated
    uint64_t sat_mask = 0;
    for (const Sat_Cells& s : group) sat_mask |= uint64_t{1} << (64 - s.number);
    w.Unsigned(64, sat_mask).Unsigned(32, group.signal_mask);
    // Satellites go in number order, as their mask does (at most 64: one
    // bit each).
    f.sat_count = 0;
    for (const Sat_Cells& s : group) f.sats[f.sat_count++] = &s;
    std::sort(f.sats.begin(), f.sats.begin() + f.sat_count,
              [](const Sat_Cells* a, const Sat_Cells* b) { return a->number < b->number; });
    // The cells, satellite by satellite over the message's signals in
    // signal-number order (the mask's highest bit first): a satellite's
    // cells are in that order already. The cell mask is at most 64 bits.
    constexpr int64_t INVALID_CODE = -(int64_t{1} << (L::CODE_BITS - 1));
    constexpr int64_t INVALID_PHASE = -(int64_t{1} << (L::PHASE_BITS - 1));
    constexpr int64_t INVALID_RATE = -(int64_t{1} << (L::RATE_BITS - 1));
    constexpr int64_t INVALID_ROUGH_RATE = -(int64_t{1} << (L::ROUGH_RATE_BITS - 1));
    uint64_t cell_mask = 0;
    int cell_bits = 0;
    size_t n = 0;
    for (size_t i = 0; i < f.sat_count; ++i) {
        const Sat_Cells& sat = *f.sats[i];
        const int64_t rough = Rough_Range(sat);
        // A value and a flag rather than an optional: the compiler cannot tell
        // the optional is set where it is read.
        const std::optional<double> rate_found = L::SEVEN ? Rough_Rate(sat) : std::nullopt;
        const bool has_rough_rate = rate_found.has_value();
        const double rough_rate = rate_found.value_or(0.0);
        const double rough_m = rough >= 0 ? static_cast<double>(rough) / 1024.0 * RANGE_MS_M : 0.0;
        f.rough_ms[i] = rough >= 0 ? static_cast<uint64_t>(rough >> 10) : ROUGH_INVALID;
        f.rough_fine[i] = rough >= 0 ? static_cast<uint64_t>(rough & 1023) : 0;
        f.rough_rate[i] = has_rough_rate ? static_cast<int64_t>(rough_rate) : INVALID_ROUGH_RATE;
        const std::optional<int>& k = sat.channel;
        f.channel[i] = system == 'R' ? (k && *k >= -7 && *k <= 6 ? *k + 7 : 15) : 0;
        const uint32_t signals = sat.cells.msm_signals;
        for (uint32_t mask = group.signal_mask; mask != 0; ++cell_bits) {
            const uint32_t top = uint32_t{1} << (31 - __builtin_clz(mask));
            mask &= ~top;
            cell_mask = cell_mask << 1 | ((signals & top) ? 1 : 0);
        }
        for (const Cell& c : sat.cells) {
            // The fine ranges' divisions by the light travel of a millisecond
            // give the fields their exact values.
            f.code[n] = rough >= 0 && c.code_m
                            ? Signed_Units_Or_Invalid<L::CODE_BITS>((*c.code_m - rough_m) /
                                                                    RANGE_MS_M * L::PER_CODE)
                            : INVALID_CODE;
            f.phase[n] = rough >= 0 && c.phase_m
                             ? Signed_Units_Or_Invalid<L::PHASE_BITS>((*c.phase_m - rough_m) /
                                                                      RANGE_MS_M * L::PER_PHASE)
                             : INVALID_PHASE;
            if constexpr (L::SEVEN) {
                f.rate[n] = c.rate_mps && has_rough_rate
                                ? Signed_Units_Or_Invalid<L::RATE_BITS>((*c.rate_mps - rough_rate) /
                                                                        L::RATE_SCALE)
                                : INVALID_RATE;
                f.lock[n] = static_cast<uint64_t>(Msm_Lock_Indicator_Extended(c.lock_s));
            } else {
                f.lock[n] = static_cast<uint64_t>(Msm_Lock_Indicator(c.lock_s));
            }
            f.cnr[n] = Unsigned_Units_Or<L::CNR_BITS>(c.cnr_dbhz * L::PER_CNR, 0);
            f.half_cycle[n] = c.half_cycle ? 1 : 0;
            ++n;
        }
    }
    w.Unsigned(cell_bits, cell_mask);
    const size_t sats = f.sat_count;
    w.template Run<8>(f.rough_ms.data(), sats);
    if constexpr (L::SEVEN) w.template Run<4>(f.channel.data(), sats);
    w.template Run<10>(f.rough_fine.data(), sats);
    if constexpr (L::SEVEN) w.template Run<L::ROUGH_RATE_BITS>(f.rough_rate.data(), sats);
    w.template Run<L::CODE_BITS>(f.code.data(), n);
    w.template Run<L::PHASE_BITS>(f.phase.data(), n);
    w.template Run<L::LOCK_BITS>(f.lock.data(), n);
    w.template Run<1>(f.half_cycle.data(), n);
    w.template Run<L::CNR_BITS>(f.cnr.data(), n);
    if constexpr (L::SEVEN) w.template Run<L::RATE_BITS>(f.rate.data(), n);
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
        (settings.level == 7 ? Write_Group<7>
                             : Write_Group<4>)(epoch, system, settings, leap_seconds,
                                               more_follow || i + 1 < groups.size(), groups[i],
                                               out);
    return static_cast<int>(groups.size());
}

}  // namespace rtcm
