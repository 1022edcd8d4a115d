/*
 * Turns one epoch's cells of one system into framed 1004 or 1012 messages. Append_Legacy keeps the
 * satellites that can be encoded and cuts them into runs. For each run it writes a header, lets
 * Write_Satellite add each satellite's fields to the same bit writer, and frames the bytes onto
 * the output. The fields are positional, so the order of the writes is the message layout. L1
 * phase and both L2 ranges go out as differences from the L1 code, so without that code they have
 * no value.
 */
#include "rtcm/legacy_messages.h"

#include <algorithm>
#include <cmath>

#include "rtcm/bit_writer.h"
#include "rtcm/frame.h"
#include "rtcm/msm_messages.h"

namespace rtcm {

namespace {

// The header's satellite count has 5 bits, so 31 is its largest value.
constexpr int MAX_SATELLITES = 31;
constexpr double GPS_MODULUS_M = 299792.458;
constexpr double GLONASS_MODULUS_M = 599584.916;

// The first cell of the frequency is the fallback; a later one replaces it only if it has the
// wanted code type and the fallback has not. Null if the frequency has no cell.
const Cell* Cell_Of(const Sat_Cells& sat, int frequency, bool p_code_first) {
    const Cell* best = nullptr;
    for (const Cell& c : sat.cells) {
        if (c.kind.frequency != frequency) continue;
        if (!best || (c.kind.p_code == p_code_first && best->kind.p_code != p_code_first))
            best = &c;
    }
    return best;
}

// Needs an L1 cell and, for GLONASS, a channel: both are dereferenced unchecked, and
// Append_Legacy's filter ensures them.
void Write_Satellite(Bit_Writer& w, const Sat_Cells& sat, bool gps) {
    const Cell* l1 = Cell_Of(sat, 1, false);
    const Cell* l2 = Cell_Of(sat, 2, true);
    const double modulus = gps ? GPS_MODULUS_M : GLONASS_MODULUS_M;
    w.Unsigned(6, sat.number).Unsigned(1, l1->kind.p_code ? 1 : 0);
    if (!gps) w.Unsigned(5, *sat.channel + 7);
    // The L1 code as the rover rebuilds it: whole moduli and the rest.
    std::optional<double> code;
    int ambiguity = 0;
    const int moduli = gps ? 256 : 128;  // what the ambiguity field holds
    if (l1->code_m && *l1->code_m >= 0.0 && *l1->code_m < moduli * modulus) {
        ambiguity = static_cast<int>(std::floor(*l1->code_m / modulus));
        const double rest = std::nearbyint((*l1->code_m - ambiguity * modulus) / 0.02);
        // The differences below use the rounded code, so its rounding does not add to theirs: a
        // GPS code of 21000000.013 m gives 70 moduli and 726398 steps, hence 21000000.02 m.
        if (ambiguity < moduli) code = ambiguity * modulus + rest * 0.02;
    }
    if (code)
        w.Unsigned(gps ? 24 : 25,
                   static_cast<uint64_t>(std::llround((*code - ambiguity * modulus) / 0.02)));
    else
        w.Unsigned(gps ? 24 : 25, 0x80000);
    auto minus_code = [&](const std::optional<double>& v) -> std::optional<double> {
        if (!v || !code) return std::nullopt;
        return *v - *code;
    };
    w.Signed_Scaled(20, minus_code(l1->phase_m), 0.0005);
    w.Unsigned(7, Legacy_Lock_Indicator(l1->lock_s));
    w.Unsigned(gps ? 8 : 7, code ? ambiguity : 0);
    w.Unsigned_Scaled(8, l1->cnr_dbhz, 0.25, 0);
    // L2: gps P(Y) code by codeless tracking; GLONASS P code.
    w.Unsigned(2, !l2 ? 0 : gps ? 3 : (l2->kind.p_code ? 1 : 0));
    w.Signed_Scaled(14, l2 ? minus_code(l2->code_m) : std::nullopt, 0.02);
    w.Signed_Scaled(20, l2 ? minus_code(l2->phase_m) : std::nullopt, 0.0005);
    w.Unsigned(7, l2 ? Legacy_Lock_Indicator(l2->lock_s) : 0);
    w.Unsigned_Scaled(8, l2 ? l2->cnr_dbhz : 0.0, 0.25, 0);
}

}  // namespace

int Legacy_Lock_Indicator(double lock_s) {
    // Written negated so that NaN gives 0 too.
    if (!(lock_s > 0.0)) return 0;
    if (lock_s >= 937.0) return 127;
    const int t = static_cast<int>(lock_s);
    if (t < 24) return t;
    // Steps double from range to range and the values join up: 71 s gives 47, 72 s gives 48.
    if (t < 72) return (t + 24) / 2;
    if (t < 168) return (t + 120) / 4;
    if (t < 360) return (t + 408) / 8;
    if (t < 744) return (t + 1176) / 16;
    if (t < 937) return (t + 3096) / 32;
    return 127;
}

int Append_Legacy(const Observation_Epoch& epoch, char system, int station_id, int leap_seconds,
                  bool more_follow, std::vector<uint8_t>& out) {
    const bool gps = system == 'G';
    std::vector<const Sat_Cells*> sats;
    // Channels -7 to 24 become 0 to 31, which fills the 5-bit field.
    for (const Sat_Cells& s : gps ? epoch.gps : epoch.glonass)
        if (Cell_Of(s, 1, false) && (gps || (s.channel && *s.channel >= -7 && *s.channel <= 24)))
            sats.push_back(&s);
    int messages = 0;
    for (size_t first = 0; first < sats.size(); first += MAX_SATELLITES) {
        const size_t n = std::min<size_t>(MAX_SATELLITES, sats.size() - first);
        // With 40 satellites the first message holds 31 and has the bit set; the second holds 9
        // and takes more_follow.
        const bool more = more_follow || first + n < sats.size();
        Bit_Writer w;
        w.Unsigned(12, gps ? 1004 : 1012).Unsigned(12, station_id);
        if (gps)
            w.Unsigned(30, Gps_Epoch_Time(epoch.seconds_of_week));
        else
            w.Unsigned(27, Glonass_Epoch_Time(epoch.seconds_of_week, leap_seconds) & 0x7FFFFFF);
        w.Unsigned(1, more ? 1 : 0).Unsigned(5, n).Unsigned(1, 0).Unsigned(3, 0);
        for (size_t i = first; i < first + n; ++i) Write_Satellite(w, *sats[i], gps);
        Append_Frame(w.Bytes(), out);
        ++messages;
    }
    return messages;
}

}  // namespace rtcm
