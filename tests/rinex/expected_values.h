// What the files must hold for a raw record, written from the rules of the
// format's users (code, phase, Doppler and strength per block, blanking, the
// loss-of-lock and strength digits), independently of the writer's code.
#pragma once

#include <cmath>
#include <string>

#include "decode/ashtech/raw_records.h"
#include "rinex_reader.h"
#include "support/strength_by_hand.h"

namespace expected_values {

constexpr double C = 299792458.0;

// The block an observation type comes from: 0 C/A, 1 P1, 2 P2.
inline int Block_Of(const std::string& type, bool dual) {
    if (!dual) return 0;
    if (type.size() == 3) return type[2] == 'C' ? 0 : type[1] == '1' ? 1 : 2;
    if (type == "P1") return 1;
    if (type == "P2" || type[1] == '2') return 2;
    return 0;
}

// satellite_new: the satellite was not in the file's previous epoch (and
// there was one).
inline rinex_reader::Value Expected(const RAWDATA& r, const std::string& type, bool dual,
                                    bool glonass, bool satellite_new, int clock_ms = 0,
                                    bool raw_strength = false, int version = 2) {
    const int block = Block_Of(type, dual);
    const CHAN_OBS& o = r.obs[block];
    const uint8_t w = o.warning;
    const bool p = block != 0;
    rinex_reader::Value v;
    // RINEX 2's anti-spoofing bit; RINEX 3 has none.
    const int anti_spoofing = version == 2 && p && (w & 0x20) ? 4 : 0;
    const int dbhz = o.ireg == 0    ? 0
                     : raw_strength ? o.ireg
                     : p            ? strength_by_hand::P(o.ireg)
                                    : strength_by_hand::Ca(o.ireg);
    switch (type[0]) {
        case 'C':
        case 'P':
            if (o.raw_range == 0.0 || (w & 0x08)) return v;
            v.present = true;
            v.value =
                (o.raw_range - (glonass ? std::floor(o.raw_range) : 0.0) + clock_ms * 1e-3) * C -
                o.smoothing;
            v.lli = anti_spoofing;  // no slip bit, no strength digit on codes
            return v;
        case 'L':
            if (o.phase == 0.0 || (w & 0x04)) return v;
            v.present = true;
            v.value = o.phase;
            if (std::fabs(v.value) >= 1e9) v.value = std::fmod(v.value, 1e9);
            v.lli = ((w & 0xC0) || satellite_new ? 1 : 0) | anti_spoofing;
            // The RINEX 3.04 table: dB-Hz div 6, within 1 to 9.
            v.ssi = dbhz == 0 ? 0 : std::min(9, std::max(1, dbhz / 6));
            return v;
        case 'D':
            if (o.phase == 0.0 || (w & 0x04)) return v;
            v.present = true;
            v.value = -o.doppler * 1e-4;
            return v;
        case 'S':
            if (o.ireg == 0) return v;
            v.present = true;
            v.value = dbhz;
            return v;
    }
    return v;
}

}  // namespace expected_values
