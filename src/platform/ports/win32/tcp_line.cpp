// TCP connections on Winsock 2. A connected socket signals an event when
// bytes or the far end's close arrive (WSAEventSelect, which also makes it
// non-blocking); Read waits for that event or the wake event of Interrupt.
// winsock2.h comes before windows.h.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <atomic>
#include <chrono>

#include "platform/ports/byte_line.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

// Winsock is started once, before the first socket, and stays up.
bool Start_Winsock(std::string& why) {
    // The static makes the first call start Winsock and keeps the result, so a failure is not
    // retried: every later call fills why with the same error again.
    static const int result = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (result != 0) why = "Winsock does not start: " + win32::Error_Text(result);
    return result == 0;
}

std::string Socket_Error() {
    return win32::Error_Text(WSAGetLastError());
}

// Waits at most timeout_ms until the socket is writable (connected) or
// readable (a connection to accept).
bool Wait_Socket(SOCKET s, bool for_write, int timeout_ms) {
    // Winsock reports a failed non-blocking connect in the error set, not the write set. Watching
    // both ends the wait at once on a refusal, and the result is still false because the socket is
    // not in set.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set errors;
    FD_ZERO(&errors);
    FD_SET(s, &errors);
    // 1500 ms becomes 1 second and 500000 microseconds.
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    int ready = select(0, for_write ? nullptr : &set, for_write ? &set : nullptr, &errors, &tv);
    return ready > 0 && FD_ISSET(s, &set);
}

// One connection, either dialled by Open or taken over from a listener. Both ways end in Adopt,
// which ties the socket to net_event_ and stores it in socket_; Read and Write take their own copy
// of that value on entry.
class Win32_Tcp_Line final : public Byte_Line {
  public:
    Win32_Tcp_Line(std::string host, unsigned short port, int timeout_ms)
        : host_(std::move(host)), port_(port), timeout_ms_(timeout_ms) {}
    // The events are member initializers, so they exist before Adopt runs. If Adopt fails, its
    // text is dropped and socket_ stays INVALID_SOCKET, which the first Read reports as a
    // connection not open.
    Win32_Tcp_Line(SOCKET s, std::string peer) : host_(std::move(peer)), accepted_(true) {
        std::string why;
        Adopt(s, why);
    }
    // The socket goes first, because it still refers to net_event_.
    ~Win32_Tcp_Line() override {
        Close();
        CloseHandle(wake_);
        WSACloseEvent(net_event_);
    }

    bool Open(std::string& why) override {
        // An accepted line has no address to dial, so Open leaves it as it is and tells only
        // whether it still holds its socket.
        if (accepted_) {
            why = "an accepted connection cannot be opened again";
            return socket_.load() != INVALID_SOCKET;
        }
        // Adopt overwrites socket_, so an earlier connection must be closed here or its handle
        // would be lost.
        Close();
        if (!Start_Winsock(why)) return false;
        addrinfo hints{};
        // AF_UNSPEC lets the name resolve to IPv4 and IPv6 addresses alike.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* list = nullptr;
        std::string service = std::to_string(port_);
        int rc = getaddrinfo(host_.c_str(), service.c_str(), &hints, &list);
        if (rc != 0) {
            why = win32::Error_Text(static_cast<unsigned long>(rc));
            return false;
        }
        SOCKET s = INVALID_SOCKET;
        // The addresses are tried in list order until one connects. If none does, why holds the
        // error of the last one tried.
        for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next)
            s = Connect_Address(*a, why);
        freeaddrinfo(list);
        return s != INVALID_SOCKET && Adopt(s, why);
    }

    void Close() override {
        // The exchange hands the socket to one caller only, so repeated or simultaneous calls
        // cannot close the same handle twice.
        SOCKET s = socket_.exchange(INVALID_SOCKET);
        if (s != INVALID_SOCKET) closesocket(s);
    }

    long Read(unsigned char* buffer, size_t max, int timeout_ms, std::string& why) override {
        SOCKET s = socket_.load();
        if (s == INVALID_SOCKET) {
            why = "connection not open";
            return LINE_ERROR;
        }
        // recv takes an int, so a request is capped at 65536 bytes; a max of 100000 asks for
        // 65536.
        int want = max > 0x10000 ? 0x10000 : static_cast<int>(max);
        // recv comes before the wait, so bytes already there are returned without delay. There is
        // at most one wait, which keeps the call within timeout_ms.
        for (int round = 0; round < 2; ++round) {
            int n = recv(s, reinterpret_cast<char*>(buffer), want, 0);
            if (n > 0) return n;
            if (n == 0) {
                why = "connection closed by the other end";
                return LINE_CLOSED;
            }
            int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) {
                why = win32::Error_Text(static_cast<unsigned long>(error));
                // A reset counts as the far end closing, not as a local error.
                return error == WSAECONNRESET ? LINE_CLOSED : LINE_ERROR;
            }
            // The event can be left over from bytes an earlier Read took; finding nothing after
            // the wait is then a plain 0.
            if (round == 1) break;
            // When both events are set, the lower index is reported: the bytes are read first, and
            // wake_ stays set for the next wait.
            HANDLE waits[2] = {net_event_, wake_};
            DWORD which = WaitForMultipleObjects(2, waits, FALSE,
                                                 timeout_ms < 0 ? INFINITE : DWORD(timeout_ms));
            WSANETWORKEVENTS events;
            // This call also resets net_event_; without it, the next wait would end at once.
            // Clearing it after a time-out loses no bytes, since the next Read starts with recv.
            WSAEnumNetworkEvents(s, net_event_, &events);
            if (which != WAIT_OBJECT_0) {
                // An interrupt and a time-out both return 0. wake_ does not reset itself, so the
                // interrupt is used up here.
                if (which == WAIT_OBJECT_0 + 1) ResetEvent(wake_);
                return 0;
            }
        }
        return 0;
    }

    // An Interrupt that comes while no Read is waiting is kept, and ends the next wait.
    void Interrupt() override { SetEvent(wake_); }

    bool Write(const unsigned char* data, size_t n, std::string& why) override {
        SOCKET s = socket_.load();
        // The five seconds cover the whole call, not each chunk, and are checked only when the
        // socket takes nothing. After a false result, part of the data may already be sent.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (n > 0) {
            int chunk = n > 0x10000 ? 0x10000 : static_cast<int>(n);
            int sent = send(s, reinterpret_cast<const char*>(data), chunk, 0);
            if (sent > 0) {
                data += sent;
                n -= static_cast<size_t>(sent);
                continue;
            }
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                why = Socket_Error();
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                why = "the connection takes no bytes";
                return false;
            }
            // The wait is cut into 50 ms slices so that the deadline is looked at again; its
            // result does not matter, because the next send decides.
            Wait_Socket(s, true, 50);
        }
        return true;
    }

    bool Set_Baud(unsigned long, std::string& why) override {
        why = "a network connection has no line speed";
        return false;
    }
    unsigned long Baud() const override { return 0; }
    // For an accepted line host_ is already the peer's address, and port_ is 0.
    std::string Describe() const override {
        return accepted_ ? host_ : host_ + ":" + std::to_string(port_);
    }

  private:
    // Returns a connected socket that the caller must close or adopt; on failure the socket is
    // already closed.
    SOCKET Connect_Address(const addrinfo& a, std::string& why) {
        SOCKET s = socket(a.ai_family, a.ai_socktype, a.ai_protocol);
        if (s == INVALID_SOCKET) {
            why = Socket_Error();
            return s;
        }
        // Set before connect, so that connect returns at once with WSAEWOULDBLOCK and timeout_ms_
        // limits the wait instead of the system's own limit.
        u_long non_blocking = 1;
        ioctlsocket(s, FIONBIO, &non_blocking);
        if (connect(s, a.ai_addr, static_cast<int>(a.ai_addrlen)) != 0) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                why = Socket_Error();
                closesocket(s);
                return INVALID_SOCKET;
            }
            if (!Wait_Socket(s, true, timeout_ms_)) {
                // SO_ERROR tells the two failures apart: a refused connection leaves an error
                // code, while 0 means that the time ran out.
                int error = 0;
                int len = sizeof error;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
                why = error ? win32::Error_Text(static_cast<unsigned long>(error))
                            : std::string("connection timed out");
                closesocket(s);
                return INVALID_SOCKET;
            }
        }
        return s;
    }

    // Takes ownership of s, closing it on failure. socket_ is stored last, so other methods see
    // only a socket whose events are already set up.
    bool Adopt(SOCKET s, std::string& why) {
        BOOL on = TRUE;
        // Small writes go out at once instead of being held back to be joined with later ones.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        if (WSAEventSelect(s, net_event_, FD_READ | FD_CLOSE) != 0) {
            why = Socket_Error();
            closesocket(s);
            return false;
        }
        socket_.store(s);
        return true;
    }

    std::string host_;
    unsigned short port_ = 0;
    // Applies to each address, not to the whole Open: with 3000 ms and two silent addresses, Open
    // can take about six seconds.
    int timeout_ms_ = 0;
    bool accepted_ = false;
    // INVALID_SOCKET means closed.
    std::atomic<SOCKET> socket_{INVALID_SOCKET};
    WSAEVENT net_event_ = WSACreateEvent();
    // Manual-reset, so it stays set until Read resets it.
    HANDLE wake_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

// Owns the listening socket only; each accepted socket passes to its own Win32_Tcp_Line and
// outlives the listener.
class Win32_Tcp_Listener final : public Tcp_Listener {
  public:
    Win32_Tcp_Listener(SOCKET s, unsigned short port) : socket_(s), port_(port) {}
    ~Win32_Tcp_Listener() override { closesocket(socket_); }

    unsigned short Port() const override { return port_; }

    std::unique_ptr<Byte_Line> Accept(int timeout_ms, std::string& why) override {
        if (!Wait_Socket(socket_, false, timeout_ms)) {
            why = "no connection (time-out)";
            return nullptr;
        }
        sockaddr_storage peer{};
        int len = sizeof peer;
        SOCKET s = accept(socket_, reinterpret_cast<sockaddr*>(&peer), &len);
        if (s == INVALID_SOCKET) {
            why = Socket_Error();
            return nullptr;
        }
        // "peer" remains if the address cannot be turned into text. NI_NUMERICHOST avoids a name
        // lookup, which could hold up Accept.
        char host[NI_MAXHOST] = "peer";
        getnameinfo(reinterpret_cast<sockaddr*>(&peer), len, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST);
        return std::make_unique<Win32_Tcp_Line>(s, host);
    }

  private:
    SOCKET socket_;
    unsigned short port_;
};

}  // namespace

std::unique_ptr<Tcp_Listener> Tcp_Listener::Open(const std::string& address, unsigned short port,
                                                 std::string& why) {
    if (!Start_Winsock(why)) return nullptr;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        why = win32::Error_Text(static_cast<unsigned long>(rc));
        return nullptr;
    }
    SOCKET s = socket(list->ai_family, list->ai_socktype, list->ai_protocol);
    bool ok = s != INVALID_SOCKET &&
              bind(s, list->ai_addr, static_cast<int>(list->ai_addrlen)) == 0 && listen(s, 4) == 0;
    freeaddrinfo(list);
    sockaddr_storage bound{};
    int len = sizeof bound;
    // With port 0 the system picks a free port, so the real number has to be asked for after bind.
    if (ok) ok = getsockname(s, reinterpret_cast<sockaddr*>(&bound), &len) == 0;
    if (!ok) {
        why = Socket_Error();
        if (s != INVALID_SOCKET) closesocket(s);
        return nullptr;
    }
    unsigned short actual = bound.ss_family == AF_INET6
                                ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return std::make_unique<Win32_Tcp_Listener>(s, actual);
}

// Nothing is connected yet; that happens in Open.
std::unique_ptr<Byte_Line> Make_Tcp_Line(const std::string& host, unsigned short port,
                                         int connect_timeout_ms) {
    return std::make_unique<Win32_Tcp_Line>(host, port, connect_timeout_ms);
}

}  // namespace platform
