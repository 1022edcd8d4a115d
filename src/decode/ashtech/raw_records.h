// Raw observation and position records as the receiver sends them, kept per
// epoch and written unchanged (packed, little-endian) to the B file.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// One signal block of an observation message, in its stored form (31 bytes).
struct CHAN_OBS {
    double raw_range;        // s
    float smoothing;         // m, +-magnitude x 0.01
    uint16_t smooth_count;   // smoothing count
    uint8_t polarity_known;  // polarity known
    uint8_t warning;         // warning flags
    uint8_t good_bad;        // good/bad indicator
    uint8_t ireg;            // signal count
    uint8_t phase_quality;   // phase quality
    int32_t doppler;         // 0.0001 Hz, as sent
    double phase;            // full carrier phase, cycles
};

// One satellite's raw record: four leading bytes and C/A, L1, L2 (97 bytes).
struct RAWDATA {
    uint8_t svprn;      // satellite number as sent
    uint8_t elevation;  // degrees
    uint8_t azimuth;    // 2-degree units, as sent
    uint8_t channel;    // 1 to 24
    CHAN_OBS obs[3];    // C/A, L1, L2
};

// The position record of the B file (67 bytes).
struct PBN_RECORD {
    char site[4];
    double tow;  // s
    double x, y, z;
    float vx, vy, vz;
    double clock_offset;
    double clock_drift;
    uint16_t pdop;      // as sent
    uint8_t raw_count;  // raw records that follow
};

#pragma pack(pop)

static_assert(sizeof(CHAN_OBS) == 31);
static_assert(sizeof(RAWDATA) == 97);
static_assert(sizeof(PBN_RECORD) == 67);

// Offsets and sizes of the B-file header (90 bytes).
struct B_Header_Layout {
    static constexpr int SIZE = 90;
    static constexpr int VERSION = 0;       // "Version:" and zeros, 10 bytes
    static constexpr int HEADER_BYTE = 10;  // 3
    static constexpr int MODEL = 11;        // 10 characters
    static constexpr int BOARD = 21;        // 10 characters
    static constexpr int FIRMWARE = 31;     // 10 characters
    static constexpr int FIELD_16 = 41;     // uint16: 1 or 3
    static constexpr int WEEK = 43;         // uint32
    static constexpr int BLOCKS = 47;       // uint8: signal blocks per satellite
};
