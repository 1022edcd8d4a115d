// Readers of big-endian fields, from memory or from a byte source: most
// significant byte first, IEEE 754 for float and double. Each reader of a
// source answers 1, or 0 at the first byte the source cannot deliver (bytes
// read so far stay consumed).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/kernel/byte_server.h"

// Big-endian fields of a body that lies in memory, each in one load.
namespace big_endian {

inline uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t U32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}
inline uint64_t U64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}
inline float Float(const unsigned char* p) {
    const uint32_t bits = U32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
inline double Double(const unsigned char* p) {
    const uint64_t bits = U64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace big_endian

class BigEndianIO {
  public:
    static int getUshort(Byte_Server& s, unsigned short& v) {
        uint32_t raw;
        if (!Read(s, 2, raw)) return 0;
        v = static_cast<unsigned short>(raw);
        return 1;
    }
    static int getShort(Byte_Server& s, short& v) {
        uint32_t raw;
        if (!Read(s, 2, raw)) return 0;
        v = static_cast<short>(static_cast<uint16_t>(raw));
        return 1;
    }
    static int getUlong(Byte_Server& s, unsigned long& v) {
        uint32_t raw;
        if (!Read(s, 4, raw)) return 0;
        v = raw;
        return 1;
    }
    static int getLong(Byte_Server& s, long& v) {
        uint32_t raw;
        if (!Read(s, 4, raw)) return 0;
        v = static_cast<int32_t>(raw);
        return 1;
    }
    static int getFloat(Byte_Server& s, float& v) {
        uint32_t raw;
        if (!Read(s, 4, raw)) return 0;
        std::memcpy(&v, &raw, 4);
        return 1;
    }
    static int getDouble(Byte_Server& s, double& v) {
        uint32_t high, low;
        if (!Read(s, 4, high)) return 0;
        if (!Read(s, 4, low)) return 0;
        uint64_t raw = (uint64_t{high} << 32) | low;
        std::memcpy(&v, &raw, 8);
        return 1;
    }

  private:
    static bool Read(Byte_Server& s, int n, uint32_t& out) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            unsigned char c;
            if (s.get(c) == Byte_Server::NO_BYTE) return false;
            v = (v << 8) | c;
        }
        out = v;
        return true;
    }
};
