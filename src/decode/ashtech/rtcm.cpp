// The receiver as an RTCM reference station: output port, line speed and
// transmission rate, station settings, message types, start and stop.
#include <cstdarg>

#include "decode/ashtech/ashtech_real.h"

namespace {

// Formats one line into the command channel and pushes it out.
bool Send_Line(String_Byte_Server& channel, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The format attribute sits on the declaration above, so the compiler checks each call's arguments
// against its format. A line counts as sent only when VPutf took it and Work succeeded.
bool Send_Line(String_Byte_Server& channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool put = channel.VPutf(format, args);
    va_end(args);
    // Work is not run when the line could not be put.
    return put && channel.Work();
}

struct Rate_Code {
    unsigned long bps;
    char code;
};
// A rate must match an entry exactly; 1200, for example, is not rounded to 1500 but refused by
// RTCM_Set_trans_speed.
const Rate_Code TRANS_RATES[] = {{25, '0'},  {50, '1'},  {100, '2'}, {110, '3'}, {150, '4'},
                                 {200, '5'}, {250, '6'}, {300, '7'}, {1500, '8'}};

bool Is_Message_Type(int type) {
    return type == 1 || type == 2 || type == 3 || type == 16;
}

// The speed digit of a port speed, or 0 when it is none of them.
char Speed_Digit(unsigned long baud) {
    // The index in COM_SPEED is itself the digit sent to the receiver: a match at index 5 gives
    // '5'. The first entry gives the character '0', which differs from the 0 returned for no
    // match.
    for (int i = 0; i < Ashtech::COM_SPEED_COUNT; ++i)
        if (Ashtech::COM_SPEED[i] == baud) return static_cast<char>('0' + i);
    return 0;
}

// The other of the first two receiver ports, or 0.
char Other_Port(char letter) {
    // Ports C and D, and the blank of a port not yet learnt, have no counterpart here and give 0.
    return letter == 'A' ? 'B' : letter == 'B' ? 'A' : 0;
}

}  // namespace

bool Ashtech_Real::RTCM_Start(unsigned int port) {
    return RTCM_Set_Port(port);
}

// Takes 1 to 4 for ports A to D, or 0 for the other port of the pair A and B. With the decoder on
// A, port 0 becomes B, hence number 2 and letter 'B' again below. On C, D or an unlearnt port, 0
// is refused because no counterpart exists.
bool Ashtech_Real::RTCM_Set_Port(unsigned int port) {
    if (port > 4) return false;
    if (port == 0) {
        char other = Other_Port(port_letter);
        if (!other) return false;
        port = static_cast<unsigned>(other - 'A' + 1);
    }
    // The output may not share the port that carries the commands. An unlearnt port_letter of ' '
    // gives 32 - 65 + 1 = -32, which matches no port, so an explicit number passes.
    if (port_letter - 'A' + 1 == static_cast<int>(port)) {
        Report_At(RTCM_SOURCE_FILE, __LINE__).Print_Out(3, 44, CST(243));
        return false;
    }
    // Any running output is switched off before the new port is named; if that line fails, the
    // recorded port stays as it was.
    if (!Send_Line(*this, "%s", COMMAND_RTC_OFF)) return false;
    const char letter = static_cast<char>('A' + port - 1);
    rtcm_port_letter = letter;
    return Send_Line(*this, COMMAND_RTC_BASE, letter);
}

bool Ashtech_Real::RTCM_Stop() {
    if (!Send_Line(*this, "%s", COMMAND_RTC_OFF)) return false;
    // The blank marks the output as off for RTCM_Get_Port and RTCM_Aktiv, so it is set only after
    // the off line went out. The result is then that of Get_Data, not of the stop alone.
    rtcm_port_letter = ' ';
    return Get_Data();
}

unsigned int Ashtech_Real::RTCM_Get_Port() {
    char letter = rtcm_port_letter;
    return letter >= 'A' && letter <= 'D' ? static_cast<unsigned>(letter - 'A' + 1) : 0;
}

bool Ashtech_Real::RTCM_Aktiv() {
    return has_RTCM() && rtcm_port_letter != ' ';
}

bool Ashtech_Real::RTCM_Set_trans_speed(unsigned long bps) {
    for (const Rate_Code& rate : TRANS_RATES) {
        if (rate.bps != bps) continue;
        // The new rate is remembered only once its line was sent; an unknown rate sends nothing.
        if (!Send_Line(*this, "$PASHS,RTC,SPD,%c\r\n", rate.code)) return false;
        rtcm_trans_speed = bps;
        return true;
    }
    return false;
}

// Sets the speed of the port opposite the decoder's own, which must therefore be A or B. Running
// output on A or B is paused around the change and then resumed on the port it had; output on C or
// D is not interrupted.
bool Ashtech_Real::RTCM_Set_serial_speed(unsigned long baud) {
    const char digit = Speed_Digit(baud);
    const char rtcm_port = Other_Port(port_letter);
    if (!digit || !rtcm_port) return false;
    const char running = rtcm_port_letter;
    const bool output_on = running == 'A' || running == 'B';
    // The receiver port's speed; while it is unknown the waits assume 9600.
    const unsigned long speed = Get_Speed();
    if (output_on) {
        if (!Send_Line(*this, "%s", COMMAND_RTC_OFF)) return false;
        // The off line needs time to take effect before the speed line follows.
        Sleep(Line_Wait_Ms(160000, speed, 500), 0);
    }
    if (!Send_Line(*this, COMMAND_SETSPEED, rtcm_port, digit)) return false;
    if (output_on) {
        Sleep(Line_Wait_Ms(18 * 10000, speed, 500), 0);
        if (!Send_Line(*this, COMMAND_RTC_BASE, running)) return false;
    }
    // Reached only when each required line was sent, so a failure on the way keeps the old value.
    rtcm_serial_speed = baud;
    return true;
}

// The limit of 7 keeps the value to one digit, as the line carries a single character.
bool Ashtech_Real::RTCM_Set_Health(unsigned int h) {
    return h <= 7 && Send_Line(*this, "$PASHS,RTC,STH,%c\r\n", static_cast<char>('0' + h));
}

bool Ashtech_Real::RTCM_Set_ID(unsigned int id) {
    return id <= 1023 && Send_Line(*this, "$PASHS,RTC,STI,%u\r\n", id);
}

bool Ashtech_Real::RTCM_Set_Quality(unsigned int q) {
    return q <= 999 && Send_Line(*this, "$PASHS,RTC,QAF,%u\r\n", q);
}

bool Ashtech_Real::RTCM_Set_MaxAge(unsigned int s) {
    return s <= 1199 && Send_Line(*this, "$PASHS,RTC,MAX,%u\r\n", s);
}

// A rate of 0 passes the check and sends the same line as RTCM_DisableMesg.
bool Ashtech_Real::RTCM_EnableMesg(int type, unsigned int rate) {
    return Is_Message_Type(type) && rate <= 99 &&
           Send_Line(*this, "$PASHS,RTC,TYP,%u,%u\r\n", static_cast<unsigned>(type), rate);
}

bool Ashtech_Real::RTCM_DisableMesg(int type) {
    return Is_Message_Type(type) &&
           Send_Line(*this, "$PASHS,RTC,TYP,%u,0\r\n", static_cast<unsigned>(type));
}

// The precision in %.30s cuts a longer text to 30 characters; a null text is refused before
// formatting.
bool Ashtech_Real::RTCM_SetMesg16(char* const text) {
    return text && Send_Line(*this, "$PASHS,RTC,MSG,%.30s\r\n", text);
}

bool Ashtech_Real::RTCM_EnableAuto() {
    return Send_Line(*this, "$PASHS,RTC,AUT,ON\r\n");
}

// Switches the automatic mode off (the line with OFF, not the one with ON).
bool Ashtech_Real::RTCM_DisableAuto() {
    return Send_Line(*this, "$PASHS,RTC,AUT,OFF\r\n");
}
