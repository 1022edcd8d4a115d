// The eight decimal digits of a number below 10^8 in the bytes of one 64-bit
// word, without a division per digit: both halves of four digits at once,
// then their pairs, then their digits. The writers of fixed fields and of
// shortest numbers share it.
#pragma once

#include <cstdint>

// The digits of v (below 10^8) as the byte values 0-9, leading zeros
// included, the first digit in the lowest byte.
inline uint64_t Eight_Digits(uint64_t v) {
    uint64_t lanes = (v / 10000) | ((v % 10000) << 32);
    const uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Full;
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Full;
    return tens | ((lanes - tens * 10) << 8);
}
