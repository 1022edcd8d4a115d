// A recorded Z-12 session for the fault tests: the identification, the
// receiver time and navigation data, then one-second epochs of two
// satellites, each followed by its position.
#pragma once

#include <cstdint>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/wire.h"

namespace fault_test {

constexpr unsigned WEEK = 1459;
constexpr int SATELLITES = 2;

// One epoch at second of week t: its two observations and its position.
inline wire::Bytes Epoch(int t) {
    using namespace ashtech_messages;
    Observation a, b;
    a.seq = b.seq = static_cast<uint16_t>(t % 1800 * 20);
    a.left = 1;
    a.svprn = 5;
    b.svprn = 17;
    b.channel = 2;
    return Join({Mpc(a), Mpc(b), Pbn({.time_ms = t * 1000, .site = "SITE"})});
}

inline nav_messages::Snv Ephemeris(int tow) {
    nav_messages::Snv snv;
    snv.tow = tow;
    return snv;
}

// The start: identification, the receiver second, the week from an ephemeris.
inline wire::Bytes Start(int first) {
    wire::Bytes s = ashtech_messages::Join(
        {ashtech_messages::Rid("ZM,30,4PRT,C50,1C00"),
         ashtech_messages::Pbn({.time_ms = (first - 1) * 1000, .site = "SITE"})});
    wire::Append(s, nav_messages::Snv_Message(Ephemeris(first - 1)));
    return s;
}

}  // namespace fault_test
