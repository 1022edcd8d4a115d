// The search for the receiver's port speed and letter at start-up: port
// queries at every speed, fed to the decoder's own reader, until a port reply
// tells the receiver's port; then the switch to the wanted speed.
#include <algorithm>
#include <cstring>

#include "decode/ashtech/ashtech_real.h"

namespace {
const char LETTERS[] = {'A', 'B', 'C', 'D'};
}

// Returns true when a port reply has been read at the end, or early when the search finds the
// receiver already at the wanted speed. With speed 0 the search is skipped and the port is only
// confirmed at the speed in use. During the search a failed write ends the function, while a speed
// that cannot be set is just passed over.
bool Ashtech_Real::Init_Port(Byte_Server& source, unsigned int speed) {
    // The line comes from the caller, because __LINE__ in here would give the same line for every
    // report.
    auto report = [this](int line, const CST& text) {
        Report_At(REAL_SOURCE_FILE, line).Print_Out(0, 0, text);
    };
    auto send = [this](const char* text) { return Put(text) && Work(); };
    // Feed, then ask: the replies that have arrived are read on this thread.
    auto ask = [this, &source]() {
        source.Work();
        return Get_Speed();
    };
    // Zero means no reply yet. A non-zero answer passed in skips the loop, so keep_asking(ask(),
    // 11) checks once at once and then up to 11 times, each after a pause.
    auto keep_asking = [this, &ask](unsigned long answer, int tries) {
        for (int i = 0; i < tries && answer == 0; ++i) {
            Sleep(250, 0);
            answer = ask();
        }
        return answer;
    };
    const char* stop_line = COMMAND_STOP[model];
    const unsigned long stop_length = std::strlen(stop_line);

    // Quieten a talking receiver first.
    if (header_seen) {
        const unsigned long s = speed ? speed : 9600;
        const char letter = port_letter;
        if (letter != ' ') {
            if (!(Putf(stop_line, letter) && Work())) return false;
            // Counts ten bits per character: 20 characters at 9600 give 20 * 10000 / 9600 = 20,
            // plus 200. The other branch sends the line four times, hence 40000.
            Sleep(stop_length * 10000 / s + 200, 0);
        } else {
            for (char l : LETTERS)
                if (!(Putf(stop_line, l) && Work())) return false;
            Sleep(stop_length * 40000 / s + 200, 0);
        }
    }

    unsigned long found = 0;
    // Keeps each index inside COM_SPEED; with a count of 0 no speed is tried and the search fails.
    const int count = std::clamp(speed_count, 0, COM_SPEED_COUNT);
    if (speed != 0) {
        for (int pass = 0; pass < 2 && found == 0; ++pass) {
            report(__LINE__, CST(232, GetName()));
            for (int index = count - 1; index >= 0 && found == 0; --index) {
                const unsigned long s = COM_SPEED[index];
                if (!Set_Speed(s)) continue;
                // Cleared before asking, so that a true value after the tries belongs to this
                // speed.
                header_seen = false;
                if (!send(COMMAND_PORT)) return false;
                // The step number runs on over both passes: with 8 speeds, index 7 is step 1 in
                // the first pass and step 9 in the second.
                report(__LINE__, CST(222, (pass + 1) * count - index, s, GetName()));
                Sleep((100000UL * pass + 65) / s, 0);
                unsigned long answer = ask();
                for (int i = 0; i < 6 && answer == 0; ++i) {
                    if ((i == 0 || i == 3) && !send(COMMAND_PORT)) return false;
                    Sleep(250, 0);
                    answer = ask();
                }
                if (answer == 0 && header_seen) {
                    // Talks at this speed but does not answer: reset it, ask again.
                    if (!send(COMMAND_RESET) || !send(COMMAND_PORT)) return false;
                    report(__LINE__, CST(223, s));
                    if (!send(COMMAND_PORT)) return false;
                    answer = keep_asking(ask(), 11);
                    if (answer == 0) {
                        // The letter is still unknown here, so the stop line goes to all four
                        // ports before the last round of asking.
                        if (!send(COMMAND_RESET)) return false;
                        for (char l : LETTERS)
                            if (!(Putf(stop_line, l) && Work())) return false;
                        if (!send(COMMAND_PORT)) return false;
                        answer = keep_asking(0, 12);
                    }
                }
                found = answer;
            }
        }
        if (found == 0) {
            report(__LINE__, CST(230, GetName()));
            return false;
        }
        if (found == speed) {
            report(__LINE__, CST(228, GetName(), found));
            report(__LINE__, CST(229, GetName()));
            return true;
        }
        if (!Set_Speed(speed)) {
            report(__LINE__, CST(227, speed, GetName()));
            return false;
        }
    }

    // Confirm the port at the speed now set.
    header_seen = false;
    report(__LINE__, speed ? CST(224, GetName(), found, speed) : CST(277, GetName()));
    source.Work();
    unsigned long result = Command_Server::Get_Speed();
    if (result == 0) result = keep_asking(0, 4);
    if (result == 0) {
        if (header_seen) {
            if (speed) report(__LINE__, CST(223, speed));
            result = keep_asking(ask(), 10);
        }
        if (result == 0) {
            port_letter = 'A';
            report(__LINE__, CST(225));
            return false;
        }
    }
    // A different speed is only reported; the port did answer, so the result is still true.
    if (speed && result != speed) report(__LINE__, CST(226, speed, result));
    report(__LINE__, CST(229, GetName()));
    return true;
}
