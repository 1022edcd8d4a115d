// TCP client connections (a receiver behind a serial-to-network bridge).
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/ports/byte_line.h"
#include "platform/ports/posix/fd_io.h"

namespace platform {
namespace {

// Connects one address within timeout_ms: the socket, or -1 with why.
int Connect_Address(const addrinfo& a, int timeout_ms, std::string& why) {
    // Non-blocking from the start, so that connect returns at once and poll can limit the wait.
    int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) {
        why = posix::Error_Text(errno);
        return -1;
    }
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        // EINPROGRESS means that the attempt is under way; any other error is final for this
        // address.
        if (errno != EINPROGRESS) {
            why = posix::Error_Text(errno);
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready;
        // A signal restarts the wait with the full time-out.
        do ready = ::poll(&p, 1, timeout_ms);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            why = ready == 0 ? "connection timed out" : posix::Error_Text(errno);
            ::close(fd);
            return -1;
        }
        // A writable socket only shows that the attempt has ended. SO_ERROR tells how: 0 for
        // connected, otherwise an errno value such as ECONNREFUSED.
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            // When getsockopt itself fails, error is still 0 and errno holds the reason.
            why = posix::Error_Text(error ? error : errno);
            ::close(fd);
            return -1;
        }
    }
    // TCP_NODELAY sends short commands at once instead of holding them back until earlier data is
    // acknowledged. The result is ignored because the connection works without it.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// One TCP socket as a Byte_Line, either dialled by Open from host and port or handed over already
// connected. In the second case host_ holds the peer's address, and port_ and timeout_ms_ stay 0
// and unused.
class Posix_Tcp_Line final : public Byte_Line {
  public:
    Posix_Tcp_Line(std::string host, unsigned short port, int timeout_ms)
        : host_(std::move(host)), port_(port), timeout_ms_(timeout_ms) {}
    // A connection that is already made (accepted); Open makes no new one.
    Posix_Tcp_Line(int fd, std::string peer) : host_(std::move(peer)), fd_(fd), accepted_(true) {}
    ~Posix_Tcp_Line() override { Close(); }

    bool Open(std::string& why) override {
        // An accepted line has no address to dial, so the answer is true while its socket is held
        // and false for good after Close. The text in why is filled in both cases.
        if (accepted_) {
            why = "an accepted connection cannot be opened again";
            return fd_.load() >= 0;
        }
        Close();
        addrinfo hints{};
        // Lets the name resolve to IPv4 and IPv6 addresses alike.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        std::string service = std::to_string(port_);
        int rc = ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &list);
        if (rc != 0) {
            why = ::gai_strerror(rc);
            return false;
        }
        int fd = -1;
        // Tries the addresses in the resolver's order and stops at the first that connects. Each
        // one gets the full time-out: with 5000 ms, two silent addresses take about 10 seconds.
        // why keeps the last failure, even when a later address succeeds.
        for (addrinfo* a = list; a && fd < 0; a = a->ai_next)
            fd = Connect_Address(*a, timeout_ms_, why);
        ::freeaddrinfo(list);
        if (fd < 0) return false;
        fd_.store(fd);
        return true;
    }

    void Close() override {
        int fd = fd_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

    long Read(unsigned char* buffer, size_t max, int timeout_ms, std::string& why) override {
        // The 0 selects recv without flags; -1 would select read.
        long n = posix::Read_Ready(fd_.load(), buffer, max, timeout_ms, why, 0, &wake_);
        if (n == -1) why = "connection closed by the other end";
        return n == -1 ? LINE_CLOSED : n == -2 ? LINE_ERROR : n;
    }

    void Interrupt() override { wake_.Signal(); }

    bool Write(const unsigned char* data, size_t n, std::string& why) override {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE; otherwise SIGPIPE
        // would by default end the process. The 5000 ms apply to each wait for room.
        return posix::Write_All(fd_.load(), data, n, 5000, why, MSG_NOSIGNAL);
    }

    bool Set_Baud(unsigned long, std::string& why) override {
        why = "a network connection has no line speed";
        return false;
    }
    unsigned long Baud() const override { return 0; }
    std::string Describe() const override {
        return accepted_ ? host_ : host_ + ":" + std::to_string(port_);
    }

  private:
    std::string host_;
    unsigned short port_ = 0;
    int timeout_ms_ = 0;
    std::atomic<int> fd_{-1};
    bool accepted_ = false;
    posix::Wake_Pipe wake_;
};

// Owns the listening socket. The lines it hands out have sockets of their own and stay usable
// after the listener is gone.
class Posix_Tcp_Listener final : public Tcp_Listener {
  public:
    Posix_Tcp_Listener(int fd, unsigned short port) : fd_(fd), port_(port) {}
    ~Posix_Tcp_Listener() override { ::close(fd_); }

    unsigned short Port() const override { return port_; }

    std::unique_ptr<Byte_Line> Accept(int timeout_ms, std::string& why) override {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, timeout_ms);
        // A wait broken by a signal counts as a failure too, so null can come back before the
        // time-out.
        if (ready <= 0) {
            why = ready == 0 ? "no connection (time-out)" : posix::Error_Text(errno);
            return nullptr;
        }
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        // On Linux an accepted socket does not inherit the listener's flags. Non-blocking mode is
        // asked for here because the bounded reads and writes need it.
        int fd =
            ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            why = posix::Error_Text(errno);
            return nullptr;
        }
        char host[NI_MAXHOST] = "peer";
        ::getnameinfo(reinterpret_cast<sockaddr*>(&peer), len, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST);
        return std::make_unique<Posix_Tcp_Line>(fd, host);
    }

  private:
    int fd_;
    unsigned short port_;
};

}  // namespace

std::unique_ptr<Tcp_Listener> Tcp_Listener::Open(const std::string& address, unsigned short port,
                                                 std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        why = ::gai_strerror(rc);
        return nullptr;
    }
    // Only the first address in the list is used.
    int fd = ::socket(list->ai_family, list->ai_socktype | SOCK_CLOEXEC, list->ai_protocol);
    int on = 1;
    // SO_REUSEADDR has to be set before bind; it lets a restarted program take its port again
    // while old connections are still in TIME_WAIT.
    bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              ::bind(fd, list->ai_addr, list->ai_addrlen) == 0 && ::listen(fd, 4) == 0;
    ::freeaddrinfo(list);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // For port 0 the system picks a free port, so the bound address is read back to learn the real
    // number.
    if (ok) ok = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0;
    if (!ok) {
        why = posix::Error_Text(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    unsigned short actual = bound.ss_family == AF_INET6
                                ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return std::make_unique<Posix_Tcp_Listener>(fd, actual);
}

std::unique_ptr<Byte_Line> Make_Tcp_Line(const std::string& host, unsigned short port,
                                         int connect_timeout_ms) {
    // Nothing is connected yet; the look-up and the connection happen in Open.
    return std::make_unique<Posix_Tcp_Line>(host, port, connect_timeout_ms);
}

}  // namespace platform
