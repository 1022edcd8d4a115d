// The value writer of the raw files. Despite its name it writes every value
// with the most significant byte first, the byte order of the receiver's own
// messages, as the almanac files want it. It owns one file handle.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/kernel/object.h"

class LittleEndianIO : public Object {
  public:
    static constexpr const char* CLASS_NAME = "Litte Endian write";

    // A writer for the handle; null when memory runs out.
    static LittleEndianIO* Construct(std::FILE* file);
    explicit LittleEndianIO(std::FILE* file);
    ~LittleEndianIO() override;
    LittleEndianIO(const LittleEndianIO&) = delete;
    LittleEndianIO& operator=(const LittleEndianIO&) = delete;

    bool enabled() const { return file_ != nullptr; }
    // Closes the handle held (if any) and takes the new one.
    void NewFile(std::FILE* file);
    // Closes the handle; false when the last bytes could not be written.
    bool Close();

    // Each writes its value most significant byte first and answers true when
    // there is no handle or when the bytes were written. long and unsigned
    // long are the 32-bit fields of the file formats: their low 32 bits are
    // written.
    bool write(signed char v);
    bool write(unsigned short v);
    bool write(short v);
    bool write(unsigned long v);
    bool write(long v);
    bool write(float v);
    bool write(double v);
    // A text without its terminating zero, and a byte block, as they are.
    bool write(const char* text);
    bool write(const void* block, size_t size);

  private:
    bool Bytes_Msb_First(unsigned long long raw, int size);
    std::FILE* file_;
};
