// Baud numbers and their termios speed constants.
#pragma once

#include <termios.h>

namespace platform::posix {

struct Termios_Speed {
    unsigned long baud;
    speed_t code;
};

inline constexpr Termios_Speed TERMIOS_SPEEDS[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// False when the baud has no termios constant here.
inline bool Speed_Code(unsigned long baud, speed_t& code) {
    for (const auto& s : TERMIOS_SPEEDS)
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    return false;
}

// 0 for a code that is not in the table.
inline unsigned long Baud_Of(speed_t code) {
    for (const auto& s : TERMIOS_SPEEDS)
        if (s.code == code) return s.baud;
    return 0;
}

}  // namespace platform::posix
