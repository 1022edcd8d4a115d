// A two-way byte line to a device: a serial port or a network connection.
// The operating system's part of the ports; the kernel's port classes
// (line_port.h) sit on top of it.
//
// Read may run on one thread while Write and Set_Baud run on another; Open
// and Close must not overlap any other call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class Byte_Line {
  public:
    // Results of Read besides a byte count.
    static constexpr long LINE_CLOSED = -1;  // the far end went away (end of file, hang-up)
    static constexpr long LINE_ERROR = -2;   // the line failed (why tells)

    virtual ~Byte_Line() = default;

    virtual bool Open(std::string& why) = 0;
    virtual void Close() = 0;
    // Waits at most timeout_ms for bytes: the count read, 0 when none came.
    virtual long Read(unsigned char* buffer, size_t max, int timeout_ms, std::string& why) = 0;
    // Ends a Read that is waiting, from another thread (it answers 0).
    virtual void Interrupt() = 0;
    // Writes every byte or fails; never blocks much longer than the bytes
    // need on the line.
    virtual bool Write(const unsigned char* data, size_t n, std::string& why) = 0;
    // Lines without a line speed (sockets) answer false and 0.
    virtual bool Set_Baud(unsigned long baud, std::string& why) = 0;
    virtual unsigned long Baud() const = 0;
    // The device or address, for reports.
    virtual std::string Describe() const = 0;
};

// A serial device (raw, 8 data bits, no parity, one stop bit, no flow
// control) at the given speed; opened by Open.
std::unique_ptr<Byte_Line> Make_Serial_Line(const std::string& device, unsigned long baud);
// The speeds a serial line takes: 110, 300, 600, ..., 115200.
bool Serial_Baud_Supported(unsigned long baud);

// A TCP connection to host:port, made by Open within connect_timeout_ms.
std::unique_ptr<Byte_Line> Make_Tcp_Line(const std::string& host, unsigned short port,
                                         int connect_timeout_ms);

// Accepts TCP connections (the far side of a network port: bridges, tests).
class Tcp_Listener {
  public:
    virtual ~Tcp_Listener() = default;
    // Listens on the given local address and port (0: any free port); null
    // with why filled when that fails.
    static std::unique_ptr<Tcp_Listener> Open(const std::string& address, unsigned short port,
                                              std::string& why);
    virtual unsigned short Port() const = 0;
    // Waits at most timeout_ms for a connection: an open line, or null.
    virtual std::unique_ptr<Byte_Line> Accept(int timeout_ms, std::string& why) = 0;
};

}  // namespace platform
