// Readers of big-endian fields from a byte source: most significant byte
// first, IEEE 754 for float and double. Each answers 1, or 0 at the first
// byte the source cannot deliver (bytes read so far stay consumed).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/kernel/byte_server.h"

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
