// The RTCM 3 transport frame: preamble 0xD3, six reserved zero bits, a
// 10-bit body length, the body, and the CRC-24Q of all that precedes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtcm {

constexpr uint8_t PREAMBLE = 0xD3;
constexpr size_t MAX_BODY = 1023;

// CRC-24Q (polynomial 0x1864CFB, initial value 0) of bytes.
uint32_t Crc24q(const uint8_t* data, size_t size);

// Appends the frame of a body to out. False (nothing appended) for a body
// longer than a frame takes.
bool Append_Frame(const uint8_t* body, size_t size, std::vector<uint8_t>& out);
inline bool Append_Frame(const std::vector<uint8_t>& body, std::vector<uint8_t>& out) {
    return Append_Frame(body.data(), body.size(), out);
}

}  // namespace rtcm
