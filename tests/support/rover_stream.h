// A small Z-12 stream made with the encoders for the position and site
// habits of real sessions: start-up placeholder positions (PDOP 0, far off)
// and a rover whose site field names each mark it stops on and reads "????"
// while it moves. Two satellites, one epoch a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder/wire.h"

namespace rover_stream {

constexpr int WEEK = 1459;
constexpr double START_TOW = 66950.0;  // 2007-12-23 18:35:50 GPS

// Epochs in a row with one site field and one position.
struct Stretch {
    std::string site;
    int epochs = 1;
    double x = 4100000.5, y = 1000000.25, z = 4800000.75;
    uint16_t pdop = 150;  // 0: the receiver has no solution
};

// One epoch at second of week t: two satellites' records and the position.
wire::Bytes Epoch_At(double t, const Stretch& stretch);
// RID, an ephemeris that gives the week, then the stretches' epochs.
wire::Bytes Stream(const std::vector<Stretch>& stretches, double start_tow = START_TOW);

}  // namespace rover_stream
