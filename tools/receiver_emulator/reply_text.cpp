#include "receiver_emulator/reply_text.h"

#include <cstdio>

namespace emulator {

std::string Checksummed(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}

std::string Ack() {
    return Checksummed("PASHR,ACK");
}

std::string Nak() {
    return Checksummed("PASHR,NAK");
}

std::string Port_Reply(char letter, char speed_digit) {
    return Checksummed(std::string("PASHR,PRT,") + letter + "," + speed_digit);
}

std::string Rid_Reply(const std::string& rid_body) {
    return Checksummed("PASHR,RID," + rid_body);
}

std::string Version_Banner(const std::string& number) {
    return "\r\nNORDIVANE ASHTECH VERSION22 00000000" + number + "\r\n";
}

std::string Garbage(size_t n) {
    static const unsigned char pattern[] = {0xF8, 0x80, 0xFE, 0x9C, 0xE0, 0x86, 0xFC, 0xC3};
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(pattern[i % sizeof pattern]);
    return out;
}

}  // namespace emulator
