// Building receiver messages as bytes in tests: big-endian field appenders,
// the two checksums of the protocol and the "$PASHR," framing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wire {

using Bytes = std::vector<unsigned char>;

inline void U8(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
}
inline void U16(Bytes& b, unsigned v) {
    U8(b, v >> 8);
    U8(b, v);
}
inline void U32(Bytes& b, uint32_t v) {
    U16(b, v >> 16);
    U16(b, v & 0xFFFF);
}
inline void I16(Bytes& b, int v) {
    U16(b, static_cast<uint16_t>(static_cast<int16_t>(v)));
}
inline void I32(Bytes& b, int32_t v) {
    U32(b, static_cast<uint32_t>(v));
}
inline void F32(Bytes& b, float v) {
    uint32_t raw;
    std::memcpy(&raw, &v, 4);
    U32(b, raw);
}
inline void F64(Bytes& b, double v) {
    uint64_t raw;
    std::memcpy(&raw, &v, 8);
    U32(b, static_cast<uint32_t>(raw >> 32));
    U32(b, static_cast<uint32_t>(raw));
}
inline void Text(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
inline void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// XOR of all bytes (observation messages).
inline unsigned char Xor_Sum(const unsigned char* body, size_t size) {
    unsigned char c = 0;
    for (size_t i = 0; i < size; ++i) c ^= body[i];
    return c;
}
inline unsigned char Xor_Sum(const Bytes& body) {
    return Xor_Sum(body.data(), body.size());
}

// Sum modulo 65536 of the big-endian 16-bit words (navigation and position
// messages); an odd last byte counts as the high byte of a word.
inline uint16_t Word_Sum(const unsigned char* body, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += (body[i] << 8) | body[i + 1];
    if (size % 2) sum += body[size - 1] << 8;
    return static_cast<uint16_t>(sum);
}
inline uint16_t Word_Sum(const Bytes& body) {
    return Word_Sum(body.data(), body.size());
}

// "$PASHR," + tag + body (+ trailer, CR LF by default).
inline Bytes Frame(const std::string& tag, const Bytes& body, const std::string& trailer = "\r\n") {
    Bytes b;
    Text(b, "$PASHR," + tag);
    Append(b, body);
    Text(b, trailer);
    return b;
}

inline Bytes From_Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace wire
