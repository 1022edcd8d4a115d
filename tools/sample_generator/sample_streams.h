// Deterministic receiver streams built from a scenario: what a Z-12, a Z-18
// or a GG24 would send, byte for byte, with the real receivers' habits when
// the plan asks for them.
#pragma once

#include <string>
#include <vector>

#include "encoder/nav_messages.h"
#include "encoder/week_time.h"
#include "encoder/wire.h"
#include "scenario.h"

namespace sample_streams {

// Habits of the real receivers, each off by default (the bundled samples).
struct Receiver_Habits {
    double clock_drift = 0.0;            // s/s; a Z-12's is about -1.0e-6
    bool millisecond_steps = false;      // +1 ms whenever the offset falls below -0.5 ms
    double startup_jump_ms = 0.0;        // a jump of the clock soon after the start
    double startup_jump_after = 40.0;    // s after the first epoch
    bool wrapping_smooth_count = false;  // 4 a second up to 400, stored in 8 bits
    int placeholder_epochs = 0;          // first position records: PDOP 0, kilometres away
};

// A stop-and-go rover: ROV1 for occupation_epochs, "????" for moving_epochs
// while the antenna walks 8 to 23 m to the next mark, then ROV2, and so on.
struct Rover_Plan {
    int occupation_epochs = 0;  // 0: a static receiver
    int moving_epochs = 0;
};

struct Plan {
    int week = 1459;          // GPS week
    double start = 268050.0;  // first epoch, GPS second of week; the time wraps at its end
    int epochs = 300;         // at the interval
    int nav_period = 120;     // SNV (and SNG) repeated every so many seconds
    double lat = 48.1486, lon = 11.5680, height = 545.0;
    int interval = 1;                // seconds between epochs
    std::string site = "MUC1";       // of the position records
    int leap_seconds = 14;           // GPS-UTC of the session
    int gap_every = 0;               // one epoch in so many is missing (0: none)
    bool fresh_ephemerides = false;  // a new toe every two hours, as satellites send
    Receiver_Habits habits;
    Rover_Plan rover;
};

// Z-12: RID, ION, SNV and SAL, then MPC epochs each followed by its PBN.
wire::Bytes Z12(const Plan& plan);
// Z-18: as the Z-12, with GLONASS satellites on both frequencies.
wire::Bytes Z18(const Plan& plan);
// GG24: RID, ION, SNV/SAL, SNG/SAG, then MCA epochs of GPS and GLONASS
// satellites each followed by its PBN.
wire::Bytes GG24(const Plan& plan);

// The broadcast ephemeris of an orbit as a receiver sends it at sent.
nav_messages::Snv Snv_Of(const scenario::Orbit& o, week_time::Week_Second sent);
// The GLONASS ephemeris of a satellite of the sky sent at t (GPS second of
// the sky's week): its position at the last quarter hour of the Moscow day.
nav_messages::Sng Sng_Of(const scenario::Sky& sky, int prn, double t, int leap_seconds = 14);

// Scenarios with the real receivers' habits, for tests and the program:
// a 20-s Z-12 session of three hours with a drifting clock, its 1-ms steps,
// a start-up jump, a wrapping smoothing count and placeholder positions.
// The offset starts at +0.25 ms and drifts by -1 us/s; it jumps by -0.577 ms
// at 40 s, so the eleven +1-ms steps come at the epochs of 180 s and every
// 1000 s after (180, 1180, ... 10180 s from the start);
Plan Drifting_Session();
// a stop-and-go rover (1 s, ROV1, "????", ROV2, ...);
Plan Stop_And_Go();
// a 30-s session from 1997-05-28 18:00 to 05-29 06:00 with single epochs missing.
Plan Two_Day_Session();

// The stream of a scenario by name (z12, gg24, z18, drifting, rover,
// two-day) with the plan given; false for an unknown name.
bool Scenario_Stream(const std::string& name, const Plan& plan, wire::Bytes& out);
// The plan a scenario starts from (the default Plan for z12, gg24, z18).
Plan Scenario_Plan(const std::string& name);
// The scenario names.
std::vector<std::string> Scenario_Names();

// A recorded B file as the maker's recorder leaves it: the header's week
// word (byte 43, 32 bits) 0. False when data is no B file.
bool Zero_Header_Week(std::vector<unsigned char>& b_file);
// A recorded E file as the maker's recorder leaves it: no reception time
// (a GPS record's second of week, a GLONASS record's week and second, 0).
// False when its size is no whole number of 129-byte records.
bool Zero_Reception_Times(std::vector<unsigned char>& e_file);

}  // namespace sample_streams
