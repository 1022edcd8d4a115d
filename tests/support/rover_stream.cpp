/*
 * Builds a synthetic receiver byte stream: Stream writes the identification and an ephemeris dated
 * five seconds before the start, then appends one Epoch_At per second, with t running on across
 * the stretches so that a new stretch changes site and position without a gap in time.
 */
#include "support/rover_stream.h"

#include <cmath>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"

namespace rover_stream {

wire::Bytes Epoch_At(double t, const Stretch& s) {
    wire::Bytes out;
    const int sats[] = {3, 7};
    for (int i = 0; i < 2; ++i) {
        ashtech_messages::Observation o;
        // Counts 50 ms steps within the half hour: 66950 s is 350 s into it, giving 7000. The
        // modulo turns a value that rounds up to 36000 into 0.
        o.seq = static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
        // Reaches 0 on the epoch's last satellite.
        o.left = static_cast<uint8_t>(1 - i);
        o.svprn = static_cast<uint8_t>(sats[i]);
        o.channel = static_cast<uint8_t>(i + 1);
        for (auto& signal : o.signals) {
            signal.range = 0.07 + sats[i] * 1e-4;
            signal.phase = 1.0e6 * sats[i] + (t - START_TOW) * 150.0;
            signal.ireg = 100;
        }
        wire::Append(out, ashtech_messages::Mpc(o));
    }
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(std::lround(t * 1000.0));
    p.site = s.site;
    p.x = s.x;
    p.y = s.y;
    p.z = s.z;
    p.pdop = s.pdop;
    wire::Append(out, ashtech_messages::Pbn(p));
    return out;
}

wire::Bytes Stream(const std::vector<Stretch>& stretches, double start_tow) {
    wire::Bytes out = ashtech_messages::Rid("ZM,30,4PRT,C50,1C00");
    nav_messages::Snv snv;
    snv.week = WEEK;
    snv.tow = static_cast<int32_t>(start_tow - 5);
    wire::Append(out, nav_messages::Snv_Message(snv));
    double t = start_tow;
    for (const Stretch& s : stretches)
        for (int n = 0; n < s.epochs; ++n, t += 1.0) wire::Append(out, Epoch_At(t, s));
    return out;
}

}  // namespace rover_stream
