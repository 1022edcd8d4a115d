// A message body already read into memory: its big-endian fields by offset,
// and the word sum that navigation messages carry as their checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class Body_Fields {
  public:
    Body_Fields(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    uint8_t U8(size_t at) const { return static_cast<uint8_t>(Raw(at, 1)); }
    int8_t I8(size_t at) const { return static_cast<int8_t>(U8(at)); }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Raw(at, 2)); }
    int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Raw(at, 4)); }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(size_t at) const {
        uint32_t raw = U32(at);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        return v;
    }
    double F64(size_t at) const {
        uint64_t raw = Raw(at, 8);
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return v;
    }

    // Sum modulo 65536 of the big-endian 16-bit words of the first n bytes
    // (n even).
    uint16_t Word_Sum(size_t n) const {
        uint32_t sum = 0;
        for (size_t i = 0; i + 1 < n && i + 1 < size_; i += 2) sum += U16(i);
        return static_cast<uint16_t>(sum);
    }

  private:
    // Bytes outside the body read as zero.
    uint64_t Raw(size_t at, size_t n) const {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | (at + i < size_ ? data_[at + i] : 0);
        return v;
    }

    const unsigned char* data_;
    size_t size_;
};
