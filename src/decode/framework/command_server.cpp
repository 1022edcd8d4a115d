/*
 * Sends command text to an attached port and passes speed changes and queries to that port's
 * client. SendString formats into a fixed buffer, then Send_Escaped turns the escape characters
 * into control bytes and pauses, gathers the bytes in pieces and hands them to Put and Work.
 * Because the expansion comes after the formatting, escape characters inside formatted arguments
 * act as well.
 */
#include "decode/framework/command_server.h"

#include <cstdarg>
#include <cstdio>

#include "platform/clock.h"

namespace {
const char* const SOURCE_FILE = "DECODE\\DECODER";

int Hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Command_Server::Command_Server(char const* const name, long size)
    : String_Byte_Server(name, size, nullptr) {}

bool Command_Server::IsInheritedFrom(const char* name) const {
    return Same_Name(name, ClassName()) || String_Byte_Server::IsInheritedFrom(name);
}

// Without a client attached there is no port to set, and the answer is false.
bool Command_Server::Set_Speed(unsigned long speed) {
    Byte_Client* port = String_Byte_Server::GetClient();
    return port ? port->Set_Speed(speed) : false;
}

unsigned long Command_Server::Get_Speed() {
    Byte_Client* port = String_Byte_Server::GetClient();
    // Zero means the speed is unknown or no client is attached, so callers test it before
    // dividing.
    return port ? port->Get_Speed() : 0;
}

void Command_Server::Sleep(unsigned long ms, int) const {
    platform::Sleep_Ms(ms);
}

bool Command_Server::Get_OrgFileData() {
    // The three results are kept apart so that a failed request does not stop the later ones; the
    // pauses space them out.
    bool utc = Get_UTC_IONO();
    Sleep(100, 0);
    bool eph = Get_Ephemeris();
    Sleep(100, 0);
    bool alm = Get_Almanac();
    return utc && eph && alm;
}

bool Command_Server::SendString(char const* const format, ...) {
    if (!format) return false;
    char text[SEND_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs. A length equal to the buffer size is
    // already too long, since the closing zero takes one byte; a cut command is never sent.
    if (n < 0 || n >= static_cast<int>(sizeof text)) {
        Errors().Set(SOURCE_FILE, __LINE__).Print_Out(3, 47, CST(5010, n, SEND_BUFFER_SIZE - 1));
        return false;
    }
    return Send_Escaped(text);
}

bool Command_Server::Send_Escaped(const char* text) {
    if (!text) return false;
    // The bytes between two pauses go into the channel as one piece, so that
    // another thread's command comes before or after them, never inside.
    char piece[SEND_BUFFER_SIZE];
    size_t length = 0;
    auto flush = [&] {
        bool ok = Put(piece, length);
        length = 0;
        return ok;
    };
    const char* p = text;
    while (*p) {
        char c = *p++;
        char out = c;
        if (c == '#') {
            out = '\n';
        } else if (c == '~') {
            out = '\r';
        } else if (c == '$' || c == '&') {
            // The pause characters are not sent themselves. The bytes before them must leave
            // first, or the one-second wait would come ahead of them. A literal dollar therefore
            // has to be written as \$, as in \$PASHS.
            if (!flush() || !Work()) return false;
            Sleep(1000, 0);
            continue;
        } else if (c == '\\') {
            // At the end of the text this is the closing zero, which matches no case, so a final
            // backslash is sent as it is.
            char next = *p;
            if (next == '\\' || next == '#' || next == '$' || next == '&' || next == '~') {
                out = next;
                ++p;
            } else if (next == 'n' || next == 'r') {
                out = next == 'n' ? '\n' : '\r';
                ++p;
            } else if (next == 'x' || next == 'X') {
                ++p;
                if (Hex_Value(*p) < 0) {
                    // No digit: the character after the 'x' goes out as it is.
                    if (!*p) break;
                    out = *p++;
                } else {
                    // Takes every hex digit that follows, not just two, and keeps the low eight
                    // bits: \x141 goes 1, 0x14, 0x141 and ends as 0x41, the letter A.
                    unsigned value = 0;
                    while (Hex_Value(*p) >= 0) value = (value * 16 + Hex_Value(*p++)) & 0xFFu;
                    out = static_cast<char>(value);
                }
            }
            // Any other character: the backslash itself; the next is handled normally.
        }
        // A full piece is flushed before the next byte is stored; this matters for long texts
        // passed here directly.
        if (length == sizeof piece && !flush()) return false;
        piece[length++] = out;
    }
    return flush() && Work();
}
