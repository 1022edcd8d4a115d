// Shared pieces of the stream reader tests: a fake clock for every test,
// decoder construction and observation builders.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "decode/ashtech/models.h"
#include "encoder/ashtech_messages.h"
#include "platform/clock.h"
#include "support/ashtech_feed.h"

class Stream_Test : public ::testing::Test {
  protected:
    platform::Fake_Clock clock{1000000000};
    platform::Scoped_Clock use_clock{clock};
};

// A Z-12 (12 channels, GPS only) that does not control its receiver.
inline std::unique_ptr<Ashtech_Z12> Quiet_Z12() {
    return std::unique_ptr<Ashtech_Z12>(Ashtech_Z12::Construct(true));
}

// The receiver time as the navigation and position messages would set it.
inline void Set_Time(Ashtech& d, uint16_t week, int tow) {
    d.gps_week = week;
    d.tow = tow;
}

// One satellite of an epoch with distinct, recognisable values.
inline ashtech_messages::Observation Sat_Obs(uint16_t seq, uint8_t left, uint8_t svprn) {
    ashtech_messages::Observation o;
    o.seq = seq;
    o.left = left;
    o.svprn = svprn;
    o.channel = static_cast<uint8_t>(svprn % 24 + 1);
    o.elevation = static_cast<uint8_t>(10 + svprn);
    o.azimuth = static_cast<uint8_t>(100 + svprn);
    for (int k = 0; k < 3; ++k) {
        o.signals[k].range = 0.067 + 0.001 * svprn + 1e-7 * k;
        o.signals[k].phase = 1.2e7 + 1000.0 * svprn + 10.0 * k;
        o.signals[k].doppler = 12345 * (k + 1) + svprn;
        o.signals[k].ireg = static_cast<uint8_t>(30 + 10 * k);
    }
    return o;
}

inline wire::Bytes Epoch_Mpc(uint16_t seq, std::initializer_list<uint8_t> svprns) {
    wire::Bytes out;
    int left = static_cast<int>(svprns.size());
    for (uint8_t s : svprns) wire::Append(out, ashtech_messages::Mpc(Sat_Obs(seq, --left, s)));
    return out;
}

inline wire::Bytes Epoch_Mca(uint16_t seq, std::initializer_list<uint8_t> svprns) {
    wire::Bytes out;
    int left = static_cast<int>(svprns.size());
    for (uint8_t s : svprns) wire::Append(out, ashtech_messages::Mca(Sat_Obs(seq, --left, s)));
    return out;
}
