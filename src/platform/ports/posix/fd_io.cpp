/*
 * Puts bounded waits around a non-blocking descriptor. Reading polls once and then fetches what is
 * there in one call, while writing loops until every byte is out and polls only when the
 * descriptor is full. A negative descriptor fails at once, and errors leave their text in why. The
 * pipe lets another thread cut a wait short: its byte stays there until drained, so a signal sent
 * before the wait begins still counts.
 */
#include "platform/ports/posix/fd_io.h"

#include <fcntl.h>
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

Wake_Pipe::Wake_Pipe() {
    // Non-blocking ends let Drain read until nothing is left and keep Signal from stalling. When
    // no pipe can be made both ends are -1, and Signal and Drain do nothing.
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

Wake_Pipe::~Wake_Pipe() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void Wake_Pipe::Signal() {
    // A full pipe refuses the byte, which loses nothing: those already in it keep the read end
    // readable.
    const unsigned char one = 1;
    if (fds_[1] >= 0) [[maybe_unused]]
        ssize_t n = ::write(fds_[1], &one, 1);
}

bool Wake_Pipe::Drain() {
    unsigned char sink[64];
    bool signalled = false;
    while (fds_[0] >= 0 && ::read(fds_[0], sink, sizeof sink) > 0) signalled = true;
    return signalled;
}

long Read_Ready(int fd, unsigned char* buffer, size_t max, int timeout_ms, std::string& why,
                int recv_flags, Wake_Pipe* wake) {
    if (fd < 0) {
        why = "not open";
        return -2;
    }
    // poll ignores an entry with a negative descriptor, so without a wake pipe the second slot is
    // inert.
    pollfd p[2] = {{fd, POLLIN, 0}, {wake ? wake->Read_End() : -1, POLLIN, 0}};
    int ready = ::poll(p, 2, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR) return 0;
        why = Error_Text(errno);
        return -2;
    }
    // A wake alone ends the wait with 0; when line bytes are there too, the pipe is emptied and
    // the read goes on.
    if (wake && (p[1].revents & POLLIN) && wake->Drain() && !(p[0].revents & POLLIN)) return 0;
    if (ready == 0 || p[0].revents == 0) return 0;
    if (p[0].revents & POLLNVAL) {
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
        // The time-out starts afresh at each wait, so a peer that keeps making a little room can
        // hold the call far longer than timeout_ms.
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
