// The command side of the Ashtech decoder: the one writer of command lines
// and the queries and settings built on it. No operation waits for the
// receiver's reply; each waits only the time its bytes need on the line.
#include <cstdarg>
#include <cstdio>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

namespace {

// Longest command text, in characters.
constexpr int MAX_COMMAND_TEXT = 2048;

constexpr int REPORT_COMMAND_TOO_LONG = 5300;

const Catalogue_Entry command_texts[] = {
    {REPORT_COMMAND_TOO_LONG, "Command line of {1} characters exceeds {2}, not sent"},
};
const Catalogue_Section command_section(command_texts, 1);

// The row of a per-model table; null for a model outside the table.
const char* Row(const char* const (&table)[Ashtech::MODEL_COUNT], int model) {
    return model >= 0 && model < Ashtech::MODEL_COUNT ? table[model] : nullptr;
}

bool Is_Port_Letter(char c) {
    return c >= 'A' && c <= 'D';
}

}  // namespace

int Ashtech::Command(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool written = false;
    const int result = Command_Line(written, format, args);
    va_end(args);
    return result;
}

bool Ashtech::Command_Written(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool written = false;
    const int result = Command_Line(written, format, args);
    va_end(args);
    return result == 1 && written;
}

int Ashtech::Command_Line(bool& written, const char* format, va_list args) {
    written = false;
    if (!format) return 0;
    String_Byte_Server& channel = *this;
    if (!channel.IsConnected()) return 0;

    unsigned long speed = Get_Speed();
    if (speed == 0 && no_receiver_control) return 1;

    char text[MAX_COMMAND_TEXT + 1];
    int length = std::vsnprintf(text, sizeof text, format, args);
    if (length < 0 || length > MAX_COMMAND_TEXT) {
        Report_At(__LINE__).Print_Out(REPORT_ERROR, 47,
                                      CST(REPORT_COMMAND_TOO_LONG, length, MAX_COMMAND_TEXT));
        return 0;
    }

    if (speed == 0) {
        // The receiver's port is not known yet: ask for it first.
        channel.Put(COMMAND_PORT);
        channel.Work();
        speed = 9600;
        Sleep(50, 0);
    }
    if (length == 0) return 1;

    for (int i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');

    // Each line goes into the channel whole, so that a query the reader
    // thread sends meanwhile comes before or after it, never inside it.
    int ok = 1;
    int line_start = 0;
    for (int i = 0; i < length && ok; ++i) {
        const bool last = i + 1 == length;
        if (text[i] != '\n' && !last) continue;
        if (!channel.Put(text + line_start, static_cast<size_t>(i + 1 - line_start))) {
            ok = 0;
            break;
        }
        line_start = i + 1;
        if (text[i] == '\n') {
            if (!channel.Work()) ok = 0;
            // 11 bit times per character up to this line feed, plus a margin.
            Sleep(Line_Wait_Ms(11000UL * static_cast<unsigned long>(i), speed, 50), 0);
        }
    }
    if (!channel.Work()) ok = 0;
    written = ok == 1;
    return ok;
}

bool Ashtech::Receiver_Set_Elevation(unsigned short degrees) {
    if (degrees > 90) return false;
    return Command(COMMAND_ELEVATION, degrees) == 1;
}

bool Ashtech::Receiver_Sat(unsigned short prn, bool use) {
    if (prn == 0) return false;
    if (prn > 32) {
        if (decoder_number != DN_GG24) return false;
        // The GG24 numbers GLONASS slots 38 to 61 as 33 to 56.
        if (prn < 38 || prn > 61) return true;
        prn = static_cast<unsigned short>(prn - 5);
    }
    return Command(COMMAND_ENABLESAT, prn, use ? 'Y' : 'N') == 1;
}

bool Ashtech::Receiver_Ready() {
    const String_Byte_Server& channel = *this;
    return Is_Port_Letter(port_letter) && gps_week != 0 && tow != 0 && channel.IsConnected();
}

unsigned int Ashtech::Get_Port() {
    char letter = port_letter;
    return Is_Port_Letter(letter) ? static_cast<unsigned int>(letter - 'A' + 1) : 0;
}

bool Ashtech::Get_Ephemeris() {
    eph_request_clock = platform::Wall_Now();
    char letter = port_letter;
    return Command(Row(COMMAND_GETEPH, model), letter, letter) == 1;
}

bool Ashtech::Get_Almanac() {
    if (gps_week == 0 || tow == 0) return true;
    alm_request_clock = platform::Wall_Now();
    Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(237));
    char letter = port_letter;
    return Command(Row(COMMAND_GETALM, model), letter, letter) == 1;
}

bool Ashtech::Get_UTC_IONO() {
    utc_request_clock = platform::Wall_Now();
    char letter = port_letter;
    return Command(Row(COMMAND_GETUTC, model), letter) == 1;
}

bool Ashtech::Get_RID() {
    rid_request_clock = platform::Wall_Now();
    return Command("%s", COMMAND_GETRID) == 1;
}

bool Ashtech::Get_OrgFileData() {
    return Get_RID() && Get_UTC_IONO() && Get_Ephemeris() && Get_Almanac();
}

bool Ashtech::Get_Data() {
    char l = port_letter;
    if (l == ' ') return false;
    // The start sequences name the port up to eight times.
    return Command(Row(COMMAND_INIT, model), l, l, l, l, l, l, l, l) == 1;
}
