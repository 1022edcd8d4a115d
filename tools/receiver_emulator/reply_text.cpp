/*
 * Gets the bytes of the text replies from the encoder in ashtech_messages and copies them
 * unchanged into strings; only Garbage makes its bytes here.
 */
#include "receiver_emulator/reply_text.h"

#include "encoder/ashtech_messages.h"

namespace emulator {
namespace {
std::string Text(const wire::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

std::string Ack() {
    return Text(ashtech_messages::Ack());
}

std::string Nak() {
    return Text(ashtech_messages::Nak());
}

std::string Port_Reply(char letter, char speed_digit) {
    return Text(ashtech_messages::Prt(std::string{letter, ',', speed_digit}));
}

std::string Rid_Reply(const std::string& rid_body) {
    return Text(ashtech_messages::Rid(rid_body));
}

std::string Version_Banner(const std::string& number) {
    return Text(ashtech_messages::Banner(number, "\r\nNORDIVANE ASHTECH ", "22 00000000"));
}

std::string Garbage(size_t n) {
    // Each byte is 0x80 or more, so no ASCII character can appear. The pattern repeats: n = 10
    // gives all eight bytes and the first two again.
    static const unsigned char pattern[] = {0xF8, 0x80, 0xFE, 0x9C, 0xE0, 0x86, 0xFC, 0xC3};
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(pattern[i % sizeof pattern]);
    return out;
}

}  // namespace emulator
