// TCP sockets for the network outputs: a listening socket, the connections
// it accepts, and connections to a server. Every wait is bounded by a
// timeout, so that threads that serve a connection can look at their stop
// flag between waits.
#pragma once

#include <cstddef>
#include <string>

namespace platform::net {

class Socket {
  public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID; }
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Open() const { return handle_ != INVALID; }
    void Close();
    // Ends both directions at once, so that a thread waiting in the socket
    // returns (the handle stays until Close).
    void Shut_Down();

    // Listens on host:port ("" any address, port 0 a free one). False with a
    // message.
    bool Listen(const std::string& host, int port, std::string& error);
    // The local port (after Listen).
    int Local_Port() const;
    // The address and port of the other end, "address:port".
    std::string Peer() const;
    // A connection, or a closed socket after timeout_s.
    Socket Accept(double timeout_s);
    // Connects; false with a message.
    bool Connect(const std::string& host, int port, double timeout_s, std::string& error);

    // Bytes received (0 when the peer closed, -1 on an error), or -2 when
    // nothing came within timeout_s.
    long Receive(void* data, size_t size, double timeout_s);
    // The whole buffer, or false (error, or no progress within timeout_s).
    bool Send_All(const void* data, size_t size, double timeout_s);

  private:
#ifdef _WIN32
    using Handle = unsigned long long;
    static constexpr Handle INVALID = ~0ull;
#else
    using Handle = int;
    static constexpr Handle INVALID = -1;
#endif
    explicit Socket(Handle h) : handle_(h) {}
    Handle handle_ = INVALID;
};

}  // namespace platform::net
