// Fixture writer of the navigation replies: SNV, SAL/ALM, ION, SNG and SAG
// bodies (and whole "$PASHR," messages) from plain field values, with a
// correct or a deliberately wrong checksum.
//
//   nav_messages::Snv snv;          // a healthy PRN 5 ephemeris, week 1459
//   snv.week = 200;
//   wire::Bytes body = nav_messages::Snv_Body(snv);
//   wire::Bytes message = nav_messages::Snv_Message(snv, nav_messages::Sum::Wrong);
#pragma once

#include <cstdint>
#include <string>

#include "encoder/wire.h"

namespace nav_messages {

enum class Sum {
    Correct,
    Wrong,       // the correct sum plus one
    Plain_Words  // SNG only: the plain word sum, single bytes not sign-extended
};

// Semicircle angles and rates as sent.
struct Snv {
    int week = 1459;
    int32_t tow = 66944;
    float tgd = -1.1641532e-8f;
    int32_t iodc = 77;
    int32_t toc = 72000;
    float af2 = 0.0f;
    float af1 = 2.2737368e-12f;
    float af0 = 1.2345e-4f;
    int32_t iode = 77;
    float deltan = 1.4e-9f;
    double m0 = 0.25;
    double e = 0.0123;
    double roota = 5153.6;
    int32_t toe = 72000;
    float cic = 1.1e-7f, crc = 230.5f, cis = -2.2e-8f, crs = 17.25f, cuc = 9.5e-7f, cus = 8.25e-6f;
    double omega0 = -0.4, omega = 0.3, i0 = 0.3;
    float omegadot = -2.6e-9f, idot = 1.1e-10f;
    int accuracy = 2, health = 0, fit = 0;
    int prn = 5;  // satellite number; the body carries prn - 1
};

struct Sal {
    int prn = 7;  // satellite number; the body carries prn - 1
    int health = 0;
    float e = 0.0045f;
    int32_t toa = 61440;
    float i0 = 0.31f;
    float omegadot = -2.5e-9f;
    double roota = 5153.7;
    double omega0 = 0.7, omega = -0.6, m0 = 0.1;
    float af0 = 1.9e-5f, af1 = 3.6e-12f;
    unsigned alm_week = 1459;
    unsigned msg_week = 1459;
    int32_t msg_second = 66944;
};

struct Ion {
    float alpha[4] = {1.1176e-8f, 7.4506e-9f, -5.9605e-8f, -5.9605e-8f};
    float beta[4] = {90112.0f, 16384.0f, -196608.0f, -65536.0f};
    double a1 = 3.5527137e-15, a0 = 9.3132257e-10;
    uint32_t tot = 405504;
    unsigned wnt = 1459, dtls = 14, wn_lsf = 1459, dn = 7, dtlsf = 14;
    unsigned week = 1459;
    uint32_t second = 66944;
    unsigned reception_week = 1459;
    uint32_t reception_second = 66944;
};

// Positions km, velocities km/s, accelerations km/s^2.
struct Sng {
    int32_t word1 = 0x01020304;
    int word2 = -3;
    int32_t tb = 72900;  // seconds of the GLONASS day
    float clock1 = 1.5e-5f, clock2 = 9.1e-13f;
    double x = 12345.678, y = -9876.5, z = 19000.25;
    float vx = 1.25f, vy = -2.5f, vz = 0.75f;
    float ax = 1.0e-9f, ay = -2.0e-9f, az = 3.0e-9f;
    double term3 = 2.5e-9;
    int byte1 = 200, byte2 = -2, byte3 = -4, k = -5;
    int slot = 9;
};

struct Sag {
    int slot = 3;
    int channel = 5;
    int health = 0;
    float e = 0.0011f;
    int32_t day = 357;  // day of the year of reception
    float delta_i = 0.0042f;
    float lambda = 0.35f;
    float t_lambda = 30500.0f;
    float omega = 0.6f;
    float delta_t = -2655.0f;
    float unused = 0.0f;
    float clock = -5.5e-5f;
};

wire::Bytes Snv_Body(const Snv& m, Sum sum = Sum::Correct);
wire::Bytes Sal_Body(const Sal& m, Sum sum = Sum::Correct);
wire::Bytes Ion_Body(const Ion& m, Sum sum = Sum::Correct);
wire::Bytes Sng_Body(const Sng& m, Sum sum = Sum::Correct);
wire::Bytes Sag_Body(const Sag& m, Sum sum = Sum::Correct);
// A SAG whose fields are all zero but slot and channel (the receiver's empty almanac).
wire::Bytes Empty_Sag_Body(int slot, int channel, Sum sum = Sum::Correct);

// "$PASHR," + tag + body + CR LF.
wire::Bytes Snv_Message(const Snv& m, Sum sum = Sum::Correct);
wire::Bytes Sal_Message(const Sal& m, Sum sum = Sum::Correct, const std::string& tag = "SAL,");
wire::Bytes Ion_Message(const Ion& m, Sum sum = Sum::Correct);
wire::Bytes Sng_Message(const Sng& m, Sum sum = Sum::Correct);
wire::Bytes Sag_Message(const Sag& m, Sum sum = Sum::Correct);

// The SNG checksum of a body (82 bytes) as the receiver computes it.
uint16_t Sng_Sum(const wire::Bytes& body);

}  // namespace nav_messages
