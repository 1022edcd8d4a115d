#include "rtcm/frame.h"

#include <array>

namespace rtcm {

namespace {

constexpr uint32_t POLYNOMIAL = 0x1864CFB;

constexpr std::array<uint32_t, 256> Crc_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= POLYNOMIAL;
        }
        table[i] = crc & 0xFFFFFF;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = Crc_Table();

}  // namespace

uint32_t Crc24q(const uint8_t* data, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = ((crc << 8) & 0xFFFFFF) ^ CRC_TABLE[((crc >> 16) ^ data[i]) & 0xFF];
    return crc;
}

bool Append_Frame(const std::vector<uint8_t>& body, std::vector<uint8_t>& out) {
    if (body.size() > MAX_BODY) return false;
    const size_t start = out.size();
    out.push_back(PREAMBLE);
    out.push_back(static_cast<uint8_t>(body.size() >> 8));
    out.push_back(static_cast<uint8_t>(body.size() & 0xFF));
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = Crc24q(out.data() + start, out.size() - start);
    out.push_back(static_cast<uint8_t>(crc >> 16));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    out.push_back(static_cast<uint8_t>(crc));
    return true;
}

}  // namespace rtcm
