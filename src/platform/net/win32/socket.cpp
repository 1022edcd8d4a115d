/*
 * Implements TCP sockets over Winsock, for IPv4 only. Listen and Connect first close any handle
 * the object holds, make sure through Started that Winsock runs, and store the new handle only
 * after the last step has succeeded, so a failed call leaves the object closed. Accept, Receive
 * and Send_All go through Wait_For before the Winsock call that moves data or takes a connection.
 */
#include "platform/net/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

namespace platform::net {

namespace {

// The static's initializer runs once, even when several threads arrive together; its result is
// kept, so a failed start is not tried again.
bool Started() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Converts to whole milliseconds, 0.25 giving 250. A negative value would make WSAPoll wait
// without end, so it becomes 0; the cap of one hour keeps the cast within INT.
INT Timeout_Ms(double seconds) {
    if (seconds <= 0.0) return 0;
    return seconds > 3600.0 ? 3600000 : static_cast<INT>(seconds * 1000.0);
}

bool Wait_For(SOCKET s, SHORT events, double timeout_s) {
    WSAPOLLFD p{};
    p.fd = s;
    p.events = events;
    // An error or hang-up also counts as ready, since revents is not looked at; the caller's next
    // socket call then brings it out.
    return WSAPoll(&p, 1, Timeout_Ms(timeout_s)) > 0;
}

std::string Last_Error() {
    return "socket error " + std::to_string(WSAGetLastError());
}

}  // namespace

Socket::~Socket() {
    Close();
}

Socket& Socket::operator=(Socket&& other) noexcept {
    // Without this test a self-move would close the handle it is meant to keep.
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = INVALID;
    }
    return *this;
}

void Socket::Close() {
    if (handle_ != INVALID) closesocket(static_cast<SOCKET>(handle_));
    // Makes a second Close, such as the destructor's, do nothing.
    handle_ = INVALID;
}

void Socket::Shut_Down() {
    if (handle_ != INVALID) shutdown(static_cast<SOCKET>(handle_), SD_BOTH);
}

bool Socket::Listen(const std::string& host, int port, std::string& error) {
    Close();
    if (!Started()) {
        error = "no network";
        return false;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        error = Last_Error();
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // Takes numeric addresses only: a name such as "localhost" is refused here, whereas Connect
    // resolves names.
    if (!host.empty() && inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        closesocket(s);
        error = "not an IPv4 address: " + host;
        return false;
    }
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 64) != 0) {
        // Read before closesocket, which may replace the thread's last error.
        error = Last_Error();
        closesocket(s);
        return false;
    }
    handle_ = s;
    return true;
}

int Socket::Local_Port() const {
    sockaddr_in a{};
    int n = sizeof a;
    if (handle_ == INVALID ||
        getsockname(static_cast<SOCKET>(handle_), reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
    return ntohs(a.sin_port);
}

std::string Socket::Peer() const {
    sockaddr_in a{};
    int n = sizeof a;
    char text[INET_ADDRSTRLEN] = "?";
    if (handle_ == INVALID ||
        getpeername(static_cast<SOCKET>(handle_), reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return "?";
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

Socket Socket::Accept(double timeout_s) {
    if (handle_ == INVALID || !Wait_For(static_cast<SOCKET>(handle_), POLLRDNORM, timeout_s))
        return Socket();
    SOCKET s = accept(static_cast<SOCKET>(handle_), nullptr, nullptr);
    if (s == INVALID_SOCKET) return Socket();
    return Socket(s);
}

bool Socket::Connect(const std::string& host, int port, double timeout_s, std::string& error) {
    Close();
    if (!Started()) {
        error = "no network";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return false;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    bool ok = s != INVALID_SOCKET;
    if (ok) {
        // Non-blocking, so that connect returns at once with WSAEWOULDBLOCK and the waiting is
        // done in Wait_For under timeout_s.
        u_long on = 1;
        ioctlsocket(s, FIONBIO, &on);
        int r = connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen));
        if (r != 0 && WSAGetLastError() == WSAEWOULDBLOCK && Wait_For(s, POLLWRNORM, timeout_s)) {
            // A finished wait does not tell how the attempt ended; SO_ERROR does, with 0 for a
            // connection. After a timeout r keeps its failure value.
            int so_error = 0;
            int len = sizeof so_error;
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &len);
            r = so_error == 0 ? 0 : -1;
        }
        ok = r == 0;
        // Back to blocking mode for the connection's later use.
        u_long off = 0;
        if (ok) ioctlsocket(s, FIONBIO, &off);
    }
    freeaddrinfo(found);
    if (!ok) {
        error = Last_Error();
        if (s != INVALID_SOCKET) closesocket(s);
        return false;
    }
    handle_ = s;
    return true;
}

long Socket::Receive(void* data, size_t size, double timeout_s) {
    if (handle_ == INVALID) return -1;
    if (!Wait_For(static_cast<SOCKET>(handle_), POLLRDNORM, timeout_s)) return -2;
    // The limit keeps the size within int; a larger buffer is just filled in part.
    const int n = recv(static_cast<SOCKET>(handle_), static_cast<char*>(data),
                       static_cast<int>(size > 65536 ? 65536 : size), 0);
    return n < 0 ? -1 : n;
}

bool Socket::Send_All(const void* data, size_t size, double timeout_s) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // The timeout starts anew for each piece: 200000 bytes take at least four sends, each with
        // its own wait.
        if (handle_ == INVALID || !Wait_For(static_cast<SOCKET>(handle_), POLLWRNORM, timeout_s))
            return false;
        const int n =
            send(static_cast<SOCKET>(handle_), p, static_cast<int>(size > 65536 ? 65536 : size), 0);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform::net
