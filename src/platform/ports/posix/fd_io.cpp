#include "platform/ports/posix/fd_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {

std::string Error_Text(int error) {
    char buffer[128];
    // The GNU strerror_r answers a pointer that may or may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

long Read_Ready(int fd, unsigned char* buffer, size_t max, int timeout_ms, std::string& why,
                int recv_flags) {
    if (fd < 0) {
        why = "not open";
        return -2;
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR) return 0;
        why = Error_Text(errno);
        return -2;
    }
    if (ready == 0) return 0;
    if (p.revents & POLLNVAL) {
        why = "descriptor not open";
        return -2;
    }
    ssize_t n = recv_flags >= 0 ? ::recv(fd, buffer, max, recv_flags) : ::read(fd, buffer, max);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return -1;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    if (errno == EIO) return -1;  // a terminal whose other side has gone
    why = Error_Text(errno);
    return -2;
}

bool Write_All(int fd, const unsigned char* data, size_t n, int timeout_ms, std::string& why,
               int send_flags) {
    if (fd < 0) {
        why = "not open";
        return false;
    }
    size_t done = 0;
    while (done < n) {
        ssize_t w = send_flags >= 0 ? ::send(fd, data + done, n - done, send_flags)
                                    : ::write(fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            why = Error_Text(errno);
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            why = ready == 0 ? "line does not take bytes (time-out)" : Error_Text(errno);
            return false;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            why = "line hung up";
            return false;
        }
    }
    return true;
}

}  // namespace platform::posix
