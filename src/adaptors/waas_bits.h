// Reads the fields of a WAAS record. Bytes beyond the record's length (or
// its buffer) read as 0, so every field read stays inside the record.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/kernel/records.h"

class WAAS_Bits {
  public:
    explicit WAAS_Bits(const WAAS_Data& record)
        : record_(record), length_(std::clamp(record.length, 0, int{WAAS_Data::MAX_BYTES})) {}

    std::uint32_t Byte(int index) const {
        return index >= 0 && index < length_ ? record_.bytes[index] : 0u;
    }
    std::uint32_t Seconds() const { return Byte(0) << 24 | Byte(1) << 16 | Byte(2) << 8 | Byte(3); }
    std::uint32_t Week() const { return Byte(4) << 8 | Byte(5); }
    int Satellite() const { return static_cast<int>(Byte(6)); }
    // The message type: the upper six bits of byte 7.
    int Type() const { return static_cast<int>(Byte(7) >> 2); }

    // Data bit d (counted after the message type), 0 or 1.
    std::uint32_t Bit(int d) const {
        if (d < 0) return 0;
        const int position = d + MESSAGE_TYPE_BITS;
        return Byte(FIRST_MESSAGE_BYTE + position / 8) >> (7 - position % 8) & 1u;
    }
    // width (at most 32) data bits from bit d on, most significant first.
    std::uint32_t Field(int d, int width) const {
        std::uint32_t v = 0;
        for (int k = 0; k < width; ++k) v = v << 1 | Bit(d + k);
        return v;
    }

  private:
    static constexpr int FIRST_MESSAGE_BYTE = 7;
    static constexpr int MESSAGE_TYPE_BITS = 6;

    const WAAS_Data& record_;
    int length_;
};
