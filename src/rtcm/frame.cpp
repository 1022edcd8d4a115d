#include "rtcm/frame.h"

#include <array>
#include <cstring>

namespace rtcm {

namespace {

// The register is kept in the top 24 bits of 32, so that eight bytes are
// taken at a time: TABLES[k][b] is the remainder of byte b followed by k
// zero bytes.
constexpr uint32_t POLYNOMIAL = 0x864CFB00;

using Tables = std::array<std::array<uint32_t, 256>, 8>;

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
    uint32_t crc = 0;
    for (; size >= 8; data += 8, size -= 8) {
        // The second word's part does not wait for the register: only the
        // first word's four lookups and two XORs lie on the path from one
        // step to the next.
        const uint32_t b = Big_Endian_32(data + 4);
        const uint32_t later = (TABLES[3][b >> 24] ^ TABLES[2][(b >> 16) & 0xFF]) ^
                               (TABLES[1][(b >> 8) & 0xFF] ^ TABLES[0][b & 0xFF]);
        const uint32_t a = crc ^ Big_Endian_32(data);
        const uint32_t high = TABLES[7][a >> 24] ^ TABLES[6][(a >> 16) & 0xFF];
        const uint32_t low = TABLES[5][(a >> 8) & 0xFF] ^ TABLES[4][a & 0xFF];
        crc = (high ^ low) ^ later;
    }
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
