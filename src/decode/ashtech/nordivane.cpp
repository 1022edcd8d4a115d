/*
 * Brings the receiver from an unknown state to the Ashtech protocol at the wanted speed. Init_Port
 * sends wake-up bytes, tries the mode command at a range of line speeds, asks for the version and
 * the port letter, then changes the speed and checks that the port still answers. Replies are not
 * read here: another thread fills version_number, port_letter and header_seen, so each is reset
 * before the question whose answer it shows. Set_Speed_2 needs the port letter, so it can work
 * only after that search.
 */
#include "decode/ashtech/nordivane.h"

#include <algorithm>
#include <cstdio>
#include <new>

// The byte before the line end is what Check_Character gives for the text: the characters up to
// the blank combine to 3D hex, and '1' (31) makes it 0C, '3' (33) makes it 0E. Changing the text
// means changing this byte.
const char* const Nordivane_2200::COMMAND_NDV_57600 = "AROVER 1\x0C\r\n";
const char* const Nordivane_2200::COMMAND_NORDIVANE = "AROVER 3\x0E\r\n";
const char* const Nordivane_2200::COMMAND_DISABLE_BREAK = "wn,2453=15\r\n";
const char* const Nordivane_2200::COMMAND_VERSION = "\n??\n";

// Ashtech is the sole direct base, so the other three named here are virtual bases. The most
// derived class must initialise these itself; arguments given for them in Ashtech's constructor
// are not used.
Nordivane_2200::Nordivane_2200(bool no_control)
    : Object(CLASS_NAME),
      Type_Code_Phase(CLASS_NAME, true, true, true, true, true, true, true, true, true, false,
                      false, true, false, false, 500),
      String_Byte_Server(CLASS_NAME, 4096, nullptr),
      Ashtech(CLASS_NAME, DN_NDV2200, no_control) {}

Nordivane_2200* Nordivane_2200::Construct(bool no_control) {
    // A failed allocation yields a null pointer instead of an exception, so the caller has to test
    // the result.
    return new (std::nothrow) Nordivane_2200(no_control);
}

const char* Nordivane_2200::GetName() const {
    return rid_type == Rid_Code("UZ") ? "Nordivane 2204" : CLASS_NAME;
}

bool Nordivane_2200::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech::IsInheritedFrom(name);
}

char Nordivane_2200::Check_Character(const char* text) {
    char c = 0;
    // Null and empty texts both give 0.
    for (const char* p = text; p && *p; ++p) c = static_cast<char>(c ^ *p);
    return c;
}

bool Nordivane_2200::Set_Speed_2(unsigned long speed) {
    // Copied once, because the reading thread may change the member between the test and the use.
    // A blank means the port is not known yet, and the command cannot be addressed.
    const char letter = port_letter;
    if (letter == ' ') return false;
    for (int i = 0; i < COM_SPEED_COUNT; ++i) {
        if (COM_SPEED[i] != speed) continue;
        char text[32];
        // The receiver takes the speed as its position in COM_SPEED, so entry 5 is sent as '5'.
        // Reordering the table would change what is commanded.
        std::snprintf(text, sizeof text, "%%PASHS,SPD,%c,%c", letter, static_cast<char>('0' + i));
        bool put = Putf("\r\n%s%c\r\n", text, Check_Character(text));
        return Work() && put;
    }
    return false;
}

bool Nordivane_2200::Get_Data() {
    // The three results are gathered before they are combined, so a failed step does not keep the
    // later ones from running.
    bool data = Ashtech::Get_Data();
    bool put = Put(COMMAND_DISABLE_BREAK);
    bool work = Work();
    return data && put && work;
}

bool Nordivane_2200::Init_Port(Byte_Server&, unsigned int speed) {
    // The replies are read by the source's own thread while this waits.
    auto report = [this](int line, int status, const CST& text) {
        Report_At(SOURCE_FILE_NDV, line).Print_Out(status, 0, text);
    };
    auto send = [this](const char* text) { return Put(text) && Work(); };
    auto waiting = [this]() { return port_letter == ' '; };

    report(__LINE__, 0, CST(231, GetName()));

    // Wake-up at 110 baud.
    if (!Command_Server::Set_Speed(110)) return false;
    Sleep(100, 0);
    for (int i = 0; i < 2; ++i)
        if (!(Put('\0') && Work())) return false;
    Sleep(372, 0);

    // The mode switch at every speed: the receiver listens at one of them.
    int attempts = 0;
    // Keeps the index below inside COM_SPEED whatever speed_count holds. The loop starts at 1, so
    // entry 0 is never tried.
    const int count = std::clamp(speed_count, 0, COM_SPEED_COUNT);
    for (int pass = 0; pass < 2; ++pass) {
        for (int index = 1; index < count; ++index) {
            const unsigned long s = COM_SPEED[index];
            if (!Command_Server::Set_Speed(s)) return false;
            ++attempts;
            report(__LINE__, 0, CST(295, attempts, "AROVER 1", s, GetName()));
            Sleep(100, 0);
            if (!send(COMMAND_NDV_57600)) return false;
            // The line has 11 characters; at ten bits each, 110000 / s is its sending time in
            // milliseconds, 11 at 9600 baud. Changing the speed earlier could garble what is still
            // going out.
            Sleep(11 * 10000 / s + 100, 0);
        }
    }

    // Now at 57600: into the Ashtech-compatible mode.
    report(__LINE__, 0, CST(232, GetName()));
    if (!Command_Server::Set_Speed(57600)) return false;
    Sleep(100, 0);
    for (int i = 0; i < 4; ++i) {
        if (!send(COMMAND_NORDIVANE)) return false;
        Sleep(11 * 10000 / 57600 + 100, 0);
    }

    // The version banner.
    header_seen = false;
    // Cleared before asking, so that a banner from an earlier start does not end the wait at once.
    version_number = 0;
    for (int i = 0; i < 5 && version_number == 0; ++i) {
        if (!send(COMMAND_VERSION)) return false;
        // Waits in short steps and stops as soon as the reading thread has set the number. After
        // five unanswered requests the start goes on regardless.
        for (int k = 0; k < 5 && version_number == 0; ++k) Sleep(102, 0);
    }
    const int version = version_number;
    if (version == 0)
        report(__LINE__, 3, CST(296, "Nordivane"));
    else if (version == 1)
        report(__LINE__, 0, CST(297, "Nordivane"));
    else
        report(__LINE__, 0, CST(298, "Nordivane", version / 100, version % 100));

    // The port.
    for (int i = 0; i < 10 && waiting(); ++i) {
        if (!send(COMMAND_PORT)) return false;
        Sleep(200, 0);
    }
    if (waiting()) {
        if (!send(COMMAND_NORDIVANE)) return false;
        Sleep(101, 0);
        // Its own port letter is still unknown, so the stop command goes to both ports before the
        // port is asked for again.
        for (char letter : {'A', 'B'})
            if (!(Putf(COMMAND_STOP[model], letter) && Work())) return false;
        if (!send(COMMAND_PORT)) return false;
        for (int i = 0; i < 10 && waiting(); ++i) Sleep(200, 0);
        if (waiting()) {
            if (!send(COMMAND_PORT)) return false;
            for (int i = 0; i < 10 && waiting(); ++i) Sleep(200, 0);
        }
        if (waiting()) {
            // Puts the line back to the requested speed before giving up, since the search left it
            // at 57600.
            Command_Server::Set_Speed(speed);
            return false;
        }
    }

    // The wanted speed.
    const unsigned long present = Command_Server::Get_Speed();
    if (present == speed) {
        if (!send(COMMAND_DISABLE_BREAK)) return false;
        report(__LINE__, 0, CST(229, GetName()));
        return true;
    }
    if (!Set_Speed(speed)) {
        report(__LINE__, 0, CST(227, speed, GetName()));
        return false;
    }
    header_seen = false;
    report(__LINE__, 0, CST(224, GetName(), present, speed));
    // The letter learnt at the old speed would satisfy waiting() at once; blanking it makes the
    // answer prove that the new speed works.
    port_letter = ' ';
    for (int i = 0; i < 5 && waiting(); ++i) {
        if (!send(COMMAND_PORT)) return false;
        Sleep(250, 0);
    }
    // A header was seen but no port letter, so readable data does arrive at this speed and ten
    // more requests are worth sending.
    if (waiting() && header_seen) {
        report(__LINE__, 0, CST(223, speed));
        for (int i = 0; i < 10 && waiting(); ++i) {
            if (!send(COMMAND_PORT)) return false;
            Sleep(250, 0);
        }
    }
    // Sent whether or not the port answered, and its result is ignored: the port letter alone
    // decides the outcome.
    send(COMMAND_DISABLE_BREAK);
    if (waiting()) {
        report(__LINE__, 0, CST(225));
        return false;
    }
    return true;
}
