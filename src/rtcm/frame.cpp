#include "rtcm/frame.h"

#include <array>
#include <cstring>

namespace rtcm {

namespace {

// The register is kept in the top 24 bits of 32, so that sixteen bytes are
// taken at a time: TABLES[k][b] is the remainder of byte b followed by k
// zero bytes.
constexpr uint32_t POLYNOMIAL = 0x864CFB00;

using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables Crc_Tables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ POLYNOMIAL : crc << 1;
        t[0][i] = crc;
    }
    for (size_t k = 1; k < t.size(); ++k)
        for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr Tables TABLES = Crc_Tables();

uint32_t Big_Endian_32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

uint32_t Crc24q(const uint8_t* data, size_t size) {
    // The four bytes of a word looked up in the tables of its place.
    auto word = [](uint32_t w, size_t place) {
        const auto& t = TABLES;
        return (t[place + 3][w >> 24] ^ t[place + 2][(w >> 16) & 0xFF]) ^
               (t[place + 1][(w >> 8) & 0xFF] ^ t[place][w & 0xFF]);
    };
    uint32_t crc = 0;
    for (; size >= 16; data += 16, size -= 16) {
        // The last three words do not wait for the register: only the first
        // word's lookups and a few XORs lie between one step and the next.
        const uint32_t later =
            (word(Big_Endian_32(data + 4), 8) ^ word(Big_Endian_32(data + 8), 4)) ^
            word(Big_Endian_32(data + 12), 0);
        crc = word(crc ^ Big_Endian_32(data), 12) ^ later;
    }
    for (; size >= 4; data += 4, size -= 4) crc = word(crc ^ Big_Endian_32(data), 0);
    for (; size > 0; ++data, --size) crc = (crc << 8) ^ TABLES[0][(crc >> 24) ^ *data];
    return crc >> 8;
}

bool Append_Frame(const uint8_t* body, size_t size, std::vector<uint8_t>& out) {
    if (size > MAX_BODY) return false;
    const size_t start = out.size();
    out.resize(start + 3 + size + 3);
    uint8_t* frame = out.data() + start;
    frame[0] = PREAMBLE;
    frame[1] = static_cast<uint8_t>(size >> 8);
    frame[2] = static_cast<uint8_t>(size & 0xFF);
    if (size > 0) std::memcpy(frame + 3, body, size);
    const uint32_t crc = Crc24q(frame, 3 + size);
    frame[3 + size] = static_cast<uint8_t>(crc >> 16);
    frame[4 + size] = static_cast<uint8_t>(crc >> 8);
    frame[5 + size] = static_cast<uint8_t>(crc);
    return true;
}

}  // namespace rtcm
