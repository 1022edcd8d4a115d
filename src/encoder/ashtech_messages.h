// Ashtech receiver messages as bytes, for tests that drive a decoder through
// its real framer: observation messages (MPC, MCA), positions (PBN), the text
// replies (RID, PRT, SAT, ACK, NAK), NMEA sentences and the version banner,
// each with a correct or a deliberately wrong checksum.
//
//   ashtech_messages::Observation o;
//   o.seq = 200; o.svprn = 5; o.signals[0].range = 0.07;
//   wire::Bytes stream = ashtech_messages::Mpc(o);
//   wire::Append(stream, ashtech_messages::Pbn({.time_ms = 10000}, Checksum::Bad));
#pragma once

#include <cstdint>
#include <string>

#include "encoder/wire.h"

namespace ashtech_messages {

enum class Checksum { Good, Bad };

// One signal block of an observation message, as the receiver sends it.
struct Signal {
    uint8_t warning = 0;
    uint8_t good_bad = 22;
    uint8_t polarity = 5;
    uint8_t ireg = 40;
    uint8_t phase_quality = 0;
    double phase = 1234567.25;          // full carrier phase, cycles
    double range = 0.07;                // raw range, s
    int32_t doppler = 0;                // 0.0001 Hz
    int32_t smoothing_cm = 0;           // smoothing correction, 0.01 m, signed
    bool smoothing_minus_zero = false;  // the sign bit set on a zero magnitude
    uint8_t smooth_count = 0;
};

// One satellite of an observation epoch (MPC uses all three signals, MCA the first).
struct Observation {
    uint16_t seq = 0;  // 0.05 s units within the half hour
    uint8_t left = 0;  // messages of the epoch still to come
    uint8_t svprn = 1;
    uint8_t elevation = 45;  // degrees
    uint8_t azimuth = 60;    // 2-degree units
    uint8_t channel = 1;
    Signal signals[3];
};

// One position message.
struct Position_Fix {
    int32_t time_ms = 0;
    std::string site = "MOLK";  // four characters
    double x = 4100000.5, y = 1000000.25, z = 4800000.75;
    float clock_offset = 12.5f;
    float vx = 0.125f, vy = -0.25f, vz = 0.5f;
    float clock_drift = -0.75f;
    uint16_t pdop = 150;
};

wire::Bytes Signal_Block(const Signal& s);
// Bodies (after the tag) with their checksum.
wire::Bytes Mpc_Body(const Observation& o, Checksum sum = Checksum::Good);
wire::Bytes Mca_Body(const Observation& o, Checksum sum = Checksum::Good);
wire::Bytes Pbn_Body(const Position_Fix& p, Checksum sum = Checksum::Good);

// Whole messages: "$PASHR," + tag + body + CR LF.
wire::Bytes Mpc(const Observation& o, Checksum sum = Checksum::Good);
wire::Bytes Mca(const Observation& o, Checksum sum = Checksum::Good);
wire::Bytes Pbn(const Position_Fix& p, Checksum sum = Checksum::Good);
// The same messages appended to out (long streams without a copy per message).
void Append_Mpc(wire::Bytes& out, const Observation& o, Checksum sum = Checksum::Good);
void Append_Mca(wire::Bytes& out, const Observation& o, Checksum sum = Checksum::Good);
void Append_Pbn(wire::Bytes& out, const Position_Fix& p, Checksum sum = Checksum::Good);

// Text replies: "$PASHR," + tag + text, then "*" and the XOR checksum of the
// characters between "$" and "*" in hex, then CR LF.
wire::Bytes Text_Reply(const std::string& tag, const std::string& text);
wire::Bytes Rid(const std::string& text);  // e.g. "ZM,30,4PRT,C50,1C00"
wire::Bytes Prt(const std::string& text);  // e.g. "B,5"
wire::Bytes Sat(const std::string& text);
wire::Bytes Ack();  // "$PASHR,ACK*3D" CR LF
wire::Bytes Nak();
// An NMEA sentence: "$" + text + "*hh" CR LF.
wire::Bytes Nmea(const std::string& text);
// A version banner: lead (it must end in the "A" the framer waits for),
// "VERSION", the eleven-byte prefix and the six-byte number text.
wire::Bytes Banner(const std::string& number_text, const std::string& lead = "A",
                   const std::string& prefix = "__ 00000000");

// Several pieces joined into one stream.
wire::Bytes Join(std::initializer_list<wire::Bytes> parts);

}  // namespace ashtech_messages
