// The kernel's navigation, sensor and status records. Plain values; the
// servers own them until they hand them to a client.
#pragma once

#include <cstdint>
#include <cstring>

#include "types/gps_time.h"

// Broadcast GPS ephemeris of one satellite (angles in radians).
struct KeplerData {
    int prn = 0;
    int week = 0;
    double toe = 0;
    double omega0 = 0, i0 = 0, omega = 0;
    double a = 0;  // semi-major axis, m
    double e = 0;
    double m0 = 0;
    double omegadot = 0, idot = 0, deltan = 0;  // rad/s
    double crs = 0, crc = 0, cis = 0, cic = 0, cus = 0, cuc = 0;
    double toc = 0;
    double af0 = 0, af1 = 0, af2 = 0;
    int reserved = 0;
    double tgd = 0;
    int accuracy = 0;
    int health = 0;
    int iodc = 0;
    int iode = 0;
    double tow = 0;
};

// Broadcast GLONASS ephemeris of one satellite (metres, m/s, m/s^2).
struct GlonassEph {
    double x = 0, y = 0, z = 0;
    double vx = 0, vy = 0, vz = 0;
    float ax = 0, ay = 0, az = 0;
    double term3 = 0;
    float clock2 = 0;
    float clock1 = 0;
    int tod = 0;  // reference time of day in GPS time, s (may be negative)
    uint8_t slot = 0;
    int8_t k = 0;  // frequency channel
    uint8_t byte3 = 0;
    uint8_t byte1 = 0;
    uint8_t reserved = 0;
    int tref = 0;   // reference time, GPS seconds
    int trecv = 0;  // receiver time at reception, GPS seconds
    int16_t leap = 0;
};

// Keplerian almanac of one satellite (GPS, or GLONASS converted).
struct almanac {
    uint8_t prn = 0;
    uint8_t health = 0;
    uint16_t week = 0;
    int32_t toa = 0;
    double e = 0;
    double i0 = 0;
    double roota = 0;
    double af0 = 0;  // carried x 1e9
    double af1 = 0;  // carried x 1e9
    double omega0 = 0, omega = 0, m0 = 0;
    double omegadot = 0;
    int32_t trecv = 0;
};

struct IONOT {
    double alpha[4] = {};
    double beta[4] = {};
    int time = 0;
};

struct UTCT {
    double A0 = 0;
    double A1 = 0;
    double tot = 0;
    int WNt = 0;
    int dtLS = 0;
    int WN_LSF = 0;
    int DN = 0;
    int dtLSF = 0;
    int time = 0;
};

// An external event (marker input) with its time.
struct Event_Data {
    Gps_Time time;
    int kind = 0;
};

// A sensor text passed through by the receiver: "seconds|first text|second text".
struct Met_Data {
    static constexpr int TEXT_SIZE = 512;
    int week = 0;
    char text[TEXT_SIZE] = {};
    void Set_Text(const char* s) {
        std::strncpy(text, s ? s : "", TEXT_SIZE - 1);
        text[TEXT_SIZE - 1] = '\0';
    }
};

// Supply voltages of the receiver and its antenna.
struct Voltage_Data {
    static constexpr int MAX_VOLTAGES = 8;
    double time = 0;  // GPS seconds
    int count = 0;
    double volts[MAX_VOLTAGES] = {};
};

// A WAAS message as received: 4 bytes of seconds and 2 bytes of week (most
// significant first), the satellite number, then the message from its
// 6-bit type on.
struct WAAS_Data {
    static constexpr int MAX_BYTES = 64;
    int length = 0;
    uint8_t bytes[MAX_BYTES] = {};
};
