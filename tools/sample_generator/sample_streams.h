// Deterministic receiver streams built from a scenario: what a Z-12 or a
// GG24 would send, byte for byte, for a few minutes of tracking.
#pragma once

#include "encoder/nav_messages.h"
#include "encoder/week_time.h"
#include "encoder/wire.h"
#include "scenario.h"

namespace sample_streams {

struct Plan {
    int week = 1459;          // GPS week
    double start = 268050.0;  // first epoch, GPS second of week; the time wraps at its end
    int epochs = 300;         // at one second
    int nav_period = 120;     // SNV (and SNG) repeated every so many seconds
    double lat = 48.1486, lon = 11.5680, height = 545.0;
};

// Z-12: RID, ION, SNV and SAL, then MPC epochs each followed by its PBN.
wire::Bytes Z12(const Plan& plan);
// GG24: RID, ION, SNV/SAL, SNG/SAG, then MCA epochs of GPS and GLONASS
// satellites each followed by its PBN.
wire::Bytes GG24(const Plan& plan);

// Z-18: RID, ION, SNV/SAL, SNG/SAG, then MPC epochs (C/A, L1 and L2 blocks)
// of GPS and GLONASS satellites, each epoch followed by its PBN.
wire::Bytes Z18(const Plan& plan);

// The broadcast ephemeris of an orbit as a receiver sends it at sent.
nav_messages::Snv Snv_Of(const scenario::Orbit& o, week_time::Week_Second sent);

}  // namespace sample_streams
