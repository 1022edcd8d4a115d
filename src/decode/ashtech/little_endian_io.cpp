/*
 * Numbers are first turned into an unsigned bit pattern, which one shared routine cuts into bytes;
 * texts and blocks go to the file unchanged. Both paths treat a missing handle as success, so a
 * caller can write on without a file.
 */
#include "decode/ashtech/little_endian_io.h"

#include <cstdint>
#include <cstring>
#include <new>

LittleEndianIO* LittleEndianIO::Construct(std::FILE* file) {
    return new (std::nothrow) LittleEndianIO(file);
}

LittleEndianIO::LittleEndianIO(std::FILE* file) : Object(CLASS_NAME), file_(file) {}

LittleEndianIO::~LittleEndianIO() {
    Close();
}

void LittleEndianIO::NewFile(std::FILE* file) {
    Close();
    file_ = file;
}

bool LittleEndianIO::Close() {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    // The handle is dropped even when fclose fails, because it may not be used or closed again.
    file_ = nullptr;
    return closed;
}

bool LittleEndianIO::Bytes_Msb_First(unsigned long long raw, int size) {
    if (!file_) return true;
    unsigned char bytes[8];
    // Shifting works on the value, not on its memory, so the host's byte order has no influence:
    // 0x1234 with size 2 gives 12, then 34. The size must not exceed the 8 bytes of the buffer.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(raw >> (8 * (size - 1 - i)));
    return std::fwrite(bytes, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size);
}

bool LittleEndianIO::write(signed char v) {
    return Bytes_Msb_First(static_cast<unsigned char>(v), 1);
}
bool LittleEndianIO::write(unsigned short v) {
    return Bytes_Msb_First(v, 2);
}
bool LittleEndianIO::write(short v) {
    return Bytes_Msb_First(static_cast<unsigned short>(v), 2);
}
bool LittleEndianIO::write(unsigned long v) {
    // Where long has 64 bits, the cast drops the upper half.
    return Bytes_Msb_First(static_cast<uint32_t>(v), 4);
}
bool LittleEndianIO::write(long v) {
    return Bytes_Msb_First(static_cast<uint32_t>(v), 4);
}
bool LittleEndianIO::write(float v) {
    uint32_t raw;
    std::memcpy(&raw, &v, sizeof raw);
    return Bytes_Msb_First(raw, 4);
}
bool LittleEndianIO::write(double v) {
    uint64_t raw;
    std::memcpy(&raw, &v, sizeof raw);
    return Bytes_Msb_First(raw, 8);
}
bool LittleEndianIO::write(const char* text) {
    // A null text counts as empty and succeeds.
    return write(text, text ? std::strlen(text) : 0);
}
bool LittleEndianIO::write(const void* block, size_t size) {
    if (!file_ || size == 0) return true;
    if (!block) return false;
    return std::fwrite(block, 1, size, file_) == size;
}
