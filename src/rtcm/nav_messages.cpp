#include "rtcm/nav_messages.h"

#include <cmath>

#include "rtcm/bit_writer.h"

namespace rtcm {

namespace {

constexpr double PI = 3.1415926535898;  // the value of the GPS interface document
constexpr double DAY_S = 86400.0, MOSCOW_S = 3 * 3600.0;

double P2(int n) {
    return std::ldexp(1.0, n);
}

double Day_Seconds(double t) {
    const double r = std::fmod(t, DAY_S);
    return r < 0.0 ? r + DAY_S : r;
}

// An angle in semicircles within [-1, 1), the fields' range: the same
// direction, not a wrapped value.
double Semicircles(double radians) {
    return std::remainder(radians, 2.0 * PI) / PI;
}

}  // namespace

std::vector<uint8_t> Gps_Ephemeris_Body(const KeplerData& k) {
    Bit_Writer w;
    w.Unsigned(12, 1019).Unsigned(6, k.prn & 0x3F).Unsigned(10, k.week % 1024);
    w.Unsigned(4, k.accuracy >= 0 && k.accuracy <= 15 ? k.accuracy : 15);
    w.Unsigned(2, 0);  // codes on L2: not stated
    w.Signed_Scaled(14, k.idot / PI, P2(-43));
    w.Unsigned(8, k.iode & 0xFF);
    w.Unsigned_Scaled(16, k.toc, 16.0, 0);
    w.Signed_Scaled(8, k.af2, P2(-55));
    w.Signed_Scaled(16, k.af1, P2(-43));
    w.Signed_Scaled(22, k.af0, P2(-31));
    w.Unsigned(10, k.iodc & 0x3FF);
    w.Signed_Scaled(16, k.crs, P2(-5));
    w.Signed_Scaled(16, k.deltan / PI, P2(-43));
    w.Signed_Scaled(32, Semicircles(k.m0), P2(-31));
    w.Signed_Scaled(16, k.cuc, P2(-29));
    w.Unsigned_Scaled(32, k.e, P2(-33), 0);
    w.Signed_Scaled(16, k.cus, P2(-29));
    w.Unsigned_Scaled(32, std::sqrt(k.a > 0.0 ? k.a : 0.0), P2(-19), 0);
    w.Unsigned_Scaled(16, k.toe, 16.0, 0);
    w.Signed_Scaled(16, k.cic, P2(-29));
    w.Signed_Scaled(32, Semicircles(k.omega0), P2(-31));
    w.Signed_Scaled(16, k.cis, P2(-29));
    w.Signed_Scaled(32, k.i0 / PI, P2(-31));
    w.Signed_Scaled(16, k.crc, P2(-5));
    w.Signed_Scaled(32, Semicircles(k.omega), P2(-31));
    w.Signed_Scaled(24, k.omegadot / PI, P2(-43));
    w.Signed_Scaled(8, k.tgd, P2(-31));
    w.Unsigned(6, k.health & 0x3F);
    w.Unsigned(1, 0).Unsigned(1, 0);  // L2 P data flag, fit interval
    return w.Bytes();
}

std::vector<uint8_t> Glonass_Ephemeris_Body(const GlonassEph& g, int leap_seconds) {
    Bit_Writer w;
    w.Unsigned(12, 1020).Unsigned(6, g.slot & 0x3F);
    w.Unsigned(5, g.k >= -7 && g.k <= 13 ? g.k + 7 : 0);
    w.Unsigned(1, 0).Unsigned(1, 0).Unsigned(2, 0);  // almanac health, its flag, P1
    // Time of the frame: hours, minutes and half minutes of the Moscow day.
    const int frame =
        static_cast<int>(Day_Seconds(static_cast<double>(g.trecv) - leap_seconds + MOSCOW_S));
    w.Unsigned(5, frame / 3600).Unsigned(6, frame % 3600 / 60).Unsigned(1, frame % 60 >= 30);
    w.Unsigned(1, 0).Unsigned(1, 0);  // health, P2
    const int reference = static_cast<int>(
        std::lround(Day_Seconds(static_cast<double>(g.tref) - leap_seconds + MOSCOW_S)));
    w.Unsigned(7, reference / 900);
    const double position[3] = {g.x, g.y, g.z}, velocity[3] = {g.vx, g.vy, g.vz};
    const double acceleration[3] = {g.ax, g.ay, g.az};
    for (int i = 0; i < 3; ++i) {
        w.Sign_Magnitude_Scaled(24, velocity[i] * 1e-3, P2(-20));
        w.Sign_Magnitude_Scaled(27, position[i] * 1e-3, P2(-11));
        w.Sign_Magnitude_Scaled(5, acceleration[i] * 1e-3, P2(-30));
    }
    w.Unsigned(1, 0);                                 // P3
    w.Sign_Magnitude_Scaled(11, g.clock2, P2(-40));   // gamma
    w.Unsigned(2, 0).Unsigned(1, 0);                  // P, l of the third string
    w.Sign_Magnitude_Scaled(22, g.clock1, P2(-30));   // tau
    w.Sign_Magnitude(5, 0);                           // delta tau
    w.Unsigned(5, 0).Unsigned(1, 0).Unsigned(4, 0);   // age, P4, accuracy
    w.Unsigned(11, 0).Unsigned(2, 0).Unsigned(1, 0);  // day number, type, more data
    w.Unsigned(11, 0);                                // almanac day number
    w.Sign_Magnitude(32, 0).Unsigned(5, 0).Sign_Magnitude(22, 0).Unsigned(1, 0);
    w.Unsigned(7, 0);
    return w.Bytes();
}

}  // namespace rtcm
