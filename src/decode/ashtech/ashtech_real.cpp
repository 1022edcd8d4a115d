/*
 * Stops RTCM when an attached receiver's decoder is destroyed with an RTCM port set, and turns the
 * reported speed code into a baud rate.
 */
#include "decode/ashtech/ashtech_real.h"

Ashtech_Real::Ashtech_Real(char const* const name, Decoder_Number number, bool no_control)
    : Ashtech(name, number, no_control) {}

Ashtech_Real::~Ashtech_Real() {
    char letter = rtcm_port_letter;
    if (letter >= 'A' && letter <= 'D') RTCM_Stop();
}

unsigned long Ashtech_Real::Get_Speed() {
    if (port_letter == ' ') return 0;
    char code = port_speed_code;
    // Keeps the COM_SPEED index within 0 to 9.
    if (code < '0' || code > '9') return 0;
    return COM_SPEED[code - '0'];
}

bool Ashtech_Real::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech::IsInheritedFrom(name);
}
