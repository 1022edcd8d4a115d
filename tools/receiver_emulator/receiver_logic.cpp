/*
 * Decides what the receiver answers and streams, with no input or output of its own: the caller
 * passes in each line, the time and the speed of the terminal. A line must first arrive at the
 * receiver's speed, then goes by mode to the native or the Ashtech handler, and there to the set
 * or query commands. Set commands change the speed, output, interval and port state that later
 * queries and Tick use. There is no lock here, so calls from several threads must be serialised by
 * the caller.
 */
#include "receiver_emulator/receiver_logic.h"

#include <cmath>
#include <cstdlib>

#include "receiver_emulator/reply_text.h"

namespace emulator {
namespace {

// Empty fields are kept and there is always at least one, so f[0] exists even for empty text:
// "A,,B" gives three fields.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool Is_Port(const std::string& field) {
    return field.size() == 1 && field[0] >= 'A' && field[0] <= 'D';
}

// Digits and points only, so a sign is refused and the values parsed later cannot be negative.
bool Is_Number(const std::string& field) {
    if (field.empty()) return false;
    for (char c : field)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

// The exclusive or of all characters: "AB" gives 0x41 ^ 0x42 = 0x03.
char Check_Character(const std::string& text) {
    char c = 0;
    for (char x : text) c = static_cast<char>(c ^ x);
    return c;
}

// "TEXT" followed by its check character.
bool Has_Check(const std::string& line, const std::string& text) {
    // Compares the whole line, so nothing may follow the check character.
    return line == text + Check_Character(text);
}

constexpr long WEEK_MS = 604800000L;

}  // namespace

// The index is the digit used in speed commands and port replies: 5 stands for 9600.
const unsigned long Receiver_Logic::COM_SPEED[10] = {300,  600,   1200,  2400,  4800,
                                                     9600, 19200, 38400, 57600, 115200};

// A Nordivane model starts outside the Ashtech mode and has to be switched over first. An interval
// of zero or less becomes 1000 ms.
Receiver_Logic::Receiver_Logic(const Emulator_Settings& settings)
    : settings_(settings),
      info_(Info(settings.model)),
      speed_(settings.speed),
      ashtech_mode_(!Info(settings.model).nordivane),
      output_on_(settings.output_on),
      interval_ms_(settings.interval_ms > 0 ? settings.interval_ms : 1000),
      epoch_ms_(settings.first_epoch_ms),
      recording_(settings.recording) {}

unsigned long Receiver_Logic::Port_Speed(char letter) const {
    // The receiver's own port keeps its speed in speed_, not in the table; a letter outside A to D
    // gives 0.
    if (letter == settings_.port_letter) return speed_;
    return letter >= 'A' && letter <= 'D' ? port_speeds_[letter - 'A'] : 0;
}

char Receiver_Logic::Speed_Digit() const {
    for (int i = 0; i < 10; ++i)
        if (COM_SPEED[i] == speed_) return static_cast<char>('0' + i);
    // A speed that is not in the table is reported as 9600.
    return '5';
}

// Switching on an output that is already on keeps its schedule.
void Receiver_Logic::Switch_Output(bool on) {
    if (on && !output_on_) next_due_ = -1.0;  // the first epoch goes out at once
    output_on_ = on;
}

// The speeds and the mode are left alone, so the PC can go on talking after a reset.
void Receiver_Logic::Reset() {
    output_on_ = false;
    rtcm_port_ = ' ';
    interval_ms_ = 1000;
    elevation_mask_ = 10;
}

std::string Receiver_Logic::Handle_Line(const std::string& line, unsigned long terminal_speed,
                                        bool& understood) {
    // Cleared first, so the early returns below report the line as not understood.
    understood = false;
    if (line.empty()) return "";
    // At another speed the line is noise to the receiver, and its answer
    // noise to the PC.
    if (terminal_speed != speed_) return Garbage(8);
    // Tested before the mode, so the version query works in both; other models stay silent.
    if (line == "??") {
        understood = info_.nordivane;
        return understood && !settings_.version_field.empty()
                   ? Version_Banner(settings_.version_field)
                   : "";
    }
    if (!ashtech_mode_) return Handle_Native(line, understood);
    return Handle_Ashtech(line, understood);
}

// Neither switch is answered. After the first one the receiver listens at 57600, and a line sent
// at the old speed gets only noise.
std::string Receiver_Logic::Handle_Native(const std::string& line, bool& understood) {
    if (Has_Check(line, "AROVER 1")) {
        understood = true;
        speed_ = 57600;
    } else if (Has_Check(line, "AROVER 3")) {
        understood = true;
        ashtech_mode_ = true;
    }
    return "";
}

std::string Receiver_Logic::Handle_Ashtech(const std::string& line, bool& understood) {
    if (info_.nordivane) {
        // The Nordivane lines that stay valid in the Ashtech mode.
        if (Has_Check(line, "AROVER 3") || line == "wn,2453=15") {
            understood = true;
            return "";
        }
        // The 15 characters are the 11 of the prefix, three such as "A,5", and the check character
        // over the first 14. Rebuilt without the percent sign, the fields go through the same code
        // as a "$PASHS" line.
        if (line.rfind("%PASHS,SPD,", 0) == 0 && line.size() == 15 &&
            Has_Check(line, line.substr(0, 14))) {
            std::vector<std::string> f = Split("PASHS,SPD," + line.substr(11, 3), ',');
            return Handle_Set(f, understood);
        }
    }
    // Lines of another kind get no answer at all, while a "$PASH" line that is neither a set nor a
    // query is refused.
    if (line.rfind("$PASH", 0) != 0 || line.size() < 7) return "";
    std::string body = line.substr(1);
    size_t star = body.find('*');
    // The fields are the same with or without a checksum behind the star.
    if (star != std::string::npos) body.resize(star);
    std::vector<std::string> f = Split(body, ',');
    if (f[0] == "PASHS") return Handle_Set(f, understood);
    if (f[0] == "PASHQ") return Handle_Query(f, understood);
    return Nak();
}

std::string Receiver_Logic::Handle_Set(const std::vector<std::string>& f, bool& understood) {
    const std::string cmd = f.size() > 1 ? f[1] : "";
    const char own = settings_.port_letter;
    // Assumed true here and taken back at the end. A known command with wrong fields matches no
    // branch and is refused like an unknown one.
    understood = true;
    if (cmd == "SPD" && f.size() == 4 && Is_Port(f[2]) && f[3].size() == 1 && f[3][0] >= '0' &&
        f[3][0] <= '9') {
        unsigned long baud = COM_SPEED[f[3][0] - '0'];
        std::string reply = Ack();  // still at the old speed
        // For its own port the change holds from the next line on: "$PASHS,SPD,A,7" on port A
        // means 38400. For another port it is only remembered.
        if (f[2][0] == own)
            speed_ = baud;
        else
            port_speeds_[f[2][0] - 'A'] = baud;
        return reply;
    }
    if (cmd == "OUT" && f.size() >= 3 && Is_Port(f[2])) {
        // The port alone switches the output off, and a further field switches it on. For another
        // port the command is acknowledged without effect.
        if (f[2][0] == own) Switch_Output(f.size() > 3);
        return Ack();
    }
    if (cmd == "NME" && f.size() == 5 && Is_Port(f[3]) && (f[4] == "ON" || f[4] == "OFF")) {
        // One message switched on starts the output, but only "ALL" stops it, as a single message
        // going off may leave others running.
        if (f[3][0] == own) {
            if (f[4] == "ON")
                Switch_Output(true);
            else if (f[2] == "ALL")
                Switch_Output(false);
        }
        return Ack();
    }
    if (cmd == "RCI" && f.size() == 3 && Is_Number(f[2])) {
        // Seconds become whole milliseconds, so "0.2" gives 200. A result of zero becomes 50,
        // because the schedule in Tick must move forward.
        int ms = static_cast<int>(std::lround(std::atof(f[2].c_str()) * 1000.0));
        interval_ms_ = ms > 0 ? ms : 50;
        return Ack();
    }
    if (cmd == "ELM" && f.size() == 3 && Is_Number(f[2]) && std::atoi(f[2].c_str()) <= 90) {
        elevation_mask_ = std::atoi(f[2].c_str());
        return Ack();
    }
    if (cmd == "USE" && f.size() == 4 && Is_Number(f[2]) && (f[3] == "Y" || f[3] == "N"))
        return Ack();
    if (cmd == "POS" && f.size() == 7) {
        position_ = f[2] + "," + f[3] + "," + f[4] + "," + f[5] + "," + f[6];
        return Ack();
    }
    if (cmd == "RTC" && f.size() >= 3) {
        // A blank means no port; other forms of the command are acknowledged and change nothing.
        if (f[2] == "OFF") rtcm_port_ = ' ';
        if (f[2] == "BAS" && f.size() == 4 && Is_Port(f[3])) rtcm_port_ = f[3][0];
        return Ack();
    }
    if (cmd == "RST" && f.size() == 2) {
        Reset();
        return Ack();
    }
    // Acknowledged whatever their fields are, with nothing stored.
    if (cmd == "MSV" || cmd == "ZMD" || cmd == "TSC" || cmd == "SYS") return Ack();
    understood = false;
    return Nak();
}

std::string Receiver_Logic::Handle_Query(const std::vector<std::string>& f, bool& understood) {
    const std::string what = f.size() > 1 ? f[1] : "";
    understood = true;
    // A query whose answer is switched off still counts as understood, so the log tells it from a
    // bad line.
    if (what == "PRT")
        return settings_.answers_port_query ? Port_Reply(settings_.port_letter, Speed_Digit()) : "";
    if (what == "RID") return settings_.answers_rid ? Rid_Reply(info_.rid_body) : "";
    // Uses the time of the next epoch without advancing it, wrapped to stay within one week.
    if (what == "PBN" || (what == "NME" && f.size() > 2 && f[2] == "PBN"))
        return Position_Message(epoch_ms_ % WEEK_MS);
    // Navigation data this receiver has none of: taken in, not answered.
    if (what == "SNV" || what == "SAL" || what == "ION" || what == "SNG" || what == "SAG")
        return "";
    understood = false;
    return Nak();
}

std::string Receiver_Logic::Tick(double now, unsigned long terminal_speed) {
    if (!output_on_) return "";
    // A negative next_due_ means that nothing is scheduled yet, so the epoch goes out at once.
    if (next_due_ >= 0.0 && now < next_due_) return "";
    // The next time counts from the due time, not from now, so late calls do not add up: due at
    // 10.0 and called at 10.3 with a 1 s interval, the next is due at 11.0. More than 60 s behind,
    // the schedule restarts from now instead of sending every missed epoch.
    next_due_ = (next_due_ < 0.0 || now - next_due_ > 60.0) ? now : next_due_;
    next_due_ += interval_ms_ / 1000.0;
    std::string data;
    if (!recording_.Empty()) {
        // At the end of a recording that does not loop, the epoch time stands still.
        if (!recording_.Next(data, settings_.loop_recording)) return "";
    } else {
        data = Generated_Epoch(info_.dual_frequency, settings_.satellites, epoch_ms_ % WEEK_MS);
    }
    epoch_ms_ += interval_ms_;
    // The epoch is used up even when the PC listens at another speed; it gets at most 64 bytes of
    // noise instead.
    if (terminal_speed != speed_) return Garbage(data.size() < 64 ? data.size() : 64);
    return data;
}

}  // namespace emulator
