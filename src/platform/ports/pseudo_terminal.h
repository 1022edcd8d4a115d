// A pseudo-terminal pair: the controlling side is kept here, the other side
// is a device path that a program opens like a serial port. Used by the
// receiver emulator.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class Pseudo_Terminal {
  public:
    virtual ~Pseudo_Terminal() = default;

    // Opens a new pair; null with why filled when that fails.
    static std::unique_ptr<Pseudo_Terminal> Open(std::string& why);

    // The device path of the far side ("/dev/pts/N").
    virtual std::string Device_Path() const = 0;
    virtual bool Is_Open() const = 0;
    // Waits at most timeout_ms for bytes written by the far side: the count
    // read, 0 when none came, -1 when closed.
    virtual long Read(unsigned char* buffer, size_t max, int timeout_ms) = 0;
    // Hands bytes to the far side; false when they could not all be written
    // within a short time (nobody reads) or the terminal is closed.
    virtual bool Write(const unsigned char* data, size_t n) = 0;
    // The line speed the far side has set on the terminal, baud; 0 when it
    // is not a known speed.
    virtual unsigned long Line_Speed() const = 0;
    // Closes the pair: the far side sees its line hang up.
    virtual void Close() = 0;
};

}  // namespace platform
