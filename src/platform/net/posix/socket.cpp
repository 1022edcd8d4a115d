#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

int Timeout_Ms(double seconds) {
    if (seconds <= 0.0) return 0;
    return seconds > 3600.0 ? 3600000 : static_cast<int>(seconds * 1000.0);
}

bool Wait_For(int fd, short events, double timeout_s) {
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, Timeout_Ms(timeout_s));
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

}  // namespace

Socket::~Socket() {
    Close();
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = INVALID;
    }
    return *this;
}

void Socket::Close() {
    if (handle_ != INVALID) ::close(handle_);
    handle_ = INVALID;
}

void Socket::Shut_Down() {
    if (handle_ != INVALID) ::shutdown(handle_, SHUT_RDWR);
}

bool Socket::Listen(const std::string& host, int port, std::string& error) {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!host.empty() && ::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        ::close(fd);
        error = "not an IPv4 address: " + host;
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

int Socket::Local_Port() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (handle_ == INVALID || ::getsockname(handle_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
    return ntohs(a.sin_port);
}

std::string Socket::Peer() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    char text[INET_ADDRSTRLEN] = "?";
    if (handle_ == INVALID || ::getpeername(handle_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return "?";
    ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

Socket Socket::Accept(double timeout_s) {
    if (handle_ == INVALID || !Wait_For(handle_, POLLIN, timeout_s)) return Socket();
    const int fd = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return Socket();
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return Socket(fd);
}

bool Socket::Connect(const std::string& host, int port, double timeout_s, std::string& error) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = fd >= 0;
    if (ok) {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(fd, found->ai_addr, found->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS && Wait_For(fd, POLLOUT, timeout_s)) {
            int so_error = 0;
            socklen_t len = sizeof so_error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len);
            r = so_error == 0 ? 0 : -1;
            errno = so_error ? so_error : ETIMEDOUT;
        } else if (r != 0 && errno == EINPROGRESS) {
            errno = ETIMEDOUT;
        }
        ok = r == 0;
        if (ok) ::fcntl(fd, F_SETFL, flags);
    }
    ::freeaddrinfo(found);
    if (!ok) {
        error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    handle_ = fd;
    return true;
}

long Socket::Receive(void* data, size_t size, double timeout_s) {
    if (handle_ == INVALID) return -1;
    if (!Wait_For(handle_, POLLIN, timeout_s)) return -2;
    ssize_t n;
    do {
        n = ::recv(handle_, data, size, 0);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<long>(n);
}

bool Socket::Send_All(const void* data, size_t size, double timeout_s) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (handle_ == INVALID || !Wait_For(handle_, POLLOUT, timeout_s)) return false;
        const ssize_t n = ::send(handle_, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform::net
