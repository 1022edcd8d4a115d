// Carrier frequencies of the signals the receivers track.
#pragma once

#include <optional>

namespace qc {

constexpr double SPEED_OF_LIGHT = 299792458.0;
constexpr double GPS_L1_HZ = 1575.42e6;
constexpr double GPS_L2_HZ = 1227.60e6;

struct Carriers {
    double f1 = GPS_L1_HZ, f2 = GPS_L2_HZ;
    double Lambda1() const { return SPEED_OF_LIGHT / f1; }
    double Lambda2() const { return SPEED_OF_LIGHT / f2; }
};

// GPS and SBAS; GLONASS on its frequency channel.
inline Carriers Gps_Carriers() {
    return {};
}
inline Carriers Glonass_Carriers(int channel) {
    return {1602.0e6 + channel * 0.5625e6, 1246.0e6 + channel * 0.4375e6};
}

}  // namespace qc
