// Receiver settings of the Ashtech decoder: recording interval, antenna
// position and port speed.
#include <climits>
#include <cmath>

#include "decode/ashtech/ashtech.h"

namespace {

constexpr int REPORT_POSITION_NOT_FINITE = 5301;

const Catalogue_Entry settings_texts[] = {
    {REPORT_POSITION_NOT_FINITE, "Antenna position ({1}, {2}, {3}) cannot be converted, not sent"},
};
const Catalogue_Section settings_section(settings_texts, 1);

// Longest interval taken, ms: its rounded value still fits an int.
constexpr unsigned long MAX_INTERVAL_MS = static_cast<unsigned long>(INT_MAX) / 1000 * 1000 - 500;

// Below a second: the nearest multiple of 50 ms; from a second on: whole seconds.
int Quantised_Interval(unsigned long ms) {
    if (ms > MAX_INTERVAL_MS) ms = MAX_INTERVAL_MS;
    unsigned long rounded = ms < 1000 ? (ms + 25) / 50 * 50 : (ms + 500) / 1000 * 1000;
    return static_cast<int>(rounded);
}

struct Geodetic {
    double latitude;   // degrees
    double longitude;  // degrees
    double height;     // metres above the ellipsoid
};

// WGS-84 ECEF to geodetic (one Bowring step).
Geodetic To_Geodetic(double x, double y, double z) {
    const double a = 6378137.0;
    const double b = 6356752.3142;
    const double degrees = 57.29577951308232;
    double p = std::sqrt(x * x + y * y);
    if (p < 1e-20) return {z >= 0 ? 90.0 : -90.0, 0.0, std::fabs(z) - b};

    double theta = std::atan2(z * a, p * b);
    double s = std::sin(theta);
    double c = std::cos(theta);
    double phi =
        std::atan2(z + 42841.31151296818 * s * s * s, std::fabs(p - 42697.67270710779 * c * c * c));
    double lambda = std::atan2(y, x);
    double beta = std::atan(std::tan(phi) * 0.996647189328169);
    double dp = p - a * std::cos(beta);
    double dz = z - b * std::sin(beta);
    double h = std::sqrt(dp * dp + dz * dz);
    if (dp < 0) h = -h;
    return {phi * degrees, lambda * degrees, h};
}

// One angle as whole degrees (toward zero), minutes and hemisphere letter.
struct Angle_Parts {
    int whole;
    double minutes;
    char hemisphere;
};

Angle_Parts Split(double value, char positive, char negative) {
    char letter = value >= 0 ? positive : negative;
    value = std::fabs(value);
    int whole = static_cast<int>(value);
    double minutes = (value - whole) * 60.0;
    // Minutes that would print as 60.0000 belong to the next whole degree.
    if (minutes >= 59.99995) {
        ++whole;
        minutes = 0.0;
    }
    return {whole, minutes, letter};
}

// Extra settling time after a receiver port speed change, by receiver.
unsigned long Speed_Change_Settle_Ms(Decoder_Number number) {
    switch (number) {
        case DN_SCA12:
        case DN_GG24:
            return 300;
        case DN_Z12:
            return 100;
        case DN_NDV2200:
        case DN_NDV2204:
            return 600;
        default:
            return 0;
    }
}

}  // namespace

bool Ashtech::Set_SampleRate(unsigned long ms) {
    interval_misses = -1;
    int rounded = Quantised_Interval(ms);
    int seconds = rounded / 1000;
    int tenths = (rounded - 1000 * seconds) / 100;
    int sent = tenths == 0 ? Command(COMMAND_SETINTERSEC, seconds)
                           : Command(COMMAND_SETINTERMSEC, seconds, rounded);
    if (!sent) return false;
    interval_ms = rounded;
    return true;
}

unsigned long Ashtech::Get_SampleRate() {
    int measured = pbn_interval_ms;
    return measured > 0 ? static_cast<unsigned long>(measured) : 0;
}

bool Ashtech::Set_Pos(double x, double y, double z) {
    Geodetic g = To_Geodetic(x, y, z);
    if (!std::isfinite(g.latitude) || !std::isfinite(g.longitude) || !std::isfinite(g.height)) {
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 47, CST(REPORT_POSITION_NOT_FINITE, x, y, z));
        return false;
    }
    Angle_Parts lat = Split(g.latitude, 'N', 'S');
    Angle_Parts lon = Split(g.longitude, 'E', 'W');
    return Command(COMMAND_SETPOS, lat.whole, lat.minutes, lat.hemisphere, lon.whole, lon.minutes,
                   lon.hemisphere, g.height) == 1;
}

bool Ashtech::Line_Has_Own_Speed() {
    // The port class of a receiver behind a network bridge.
    constexpr const char* NETWORK_LINE = "Tcp_Port";
    Byte_Client* line = String_Byte_Server::GetClient();
    return !(line && line->IsInheritedFrom(NETWORK_LINE));
}

bool Ashtech::Set_Receiver_Speed(unsigned long speed) {
    int code = -1;
    for (int i = 0; i < COM_SPEED_COUNT; ++i)
        if (COM_SPEED[i] == speed) code = i;
    const char letter = port_letter;
    if (code < 0 || letter < 'A' || letter > 'D') return false;
    const char speed_code = static_cast<char>('0' + code);
    if (Command(COMMAND_SETSPEED, letter, speed_code) != 1) return false;
    port_speed_code = speed_code;
    return true;
}

bool Ashtech::Set_Speed(unsigned long speed) {
    String_Byte_Server& channel = *this;
    // A line without a speed of its own (a network bridge) keeps the
    // receiver at the speed the bridge uses.
    if (speed != 0 && !Line_Has_Own_Speed()) return false;
    if (speed != 0) {
        int code = -1;
        for (int i = 0; i < COM_SPEED_COUNT; ++i)
            if (COM_SPEED[i] == speed) code = i;
        if (code < 0) return false;
        const char speed_code = static_cast<char>('0' + code);

        unsigned long present = Command_Server::Get_Speed();
        if (present == 0) present = 600;
        if (rtcm_port_letter != ' ') {
            if (!Command("%s", COMMAND_RTC_OFF)) return false;
            Sleep(160000 / present + 500, 0);
        }
        char letter = port_letter;
        if (letter >= 'A' && letter <= 'D') {
            if (!channel.Putf(COMMAND_SETSPEED, letter, speed_code) || !channel.Work())
                return false;
            port_speed_code = speed_code;
            // 18 characters of the line at ten bits each, then the receiver's own settling.
            Sleep(18UL * 10000 / present + 100, 0);
            unsigned long settle = Speed_Change_Settle_Ms(decoder_number);
            if (settle) Sleep(settle, 0);
        }
    }

    if (!Command_Server::Set_Speed(speed)) return false;

    Sleep(50, 0);
    if (!channel.Put(COMMAND_PORT) || !channel.Work()) return false;
    Sleep(Line_Wait_Ms(350000, speed, 50), 0);
    if (!channel.Put(COMMAND_PORT)) return false;

    char rtcm_letter = rtcm_port_letter;
    if (rtcm_letter != ' ') {
        if (!channel.Work() || !channel.Putf(COMMAND_RTC_BASE, rtcm_letter)) return false;
    }
    return channel.Work();
}
