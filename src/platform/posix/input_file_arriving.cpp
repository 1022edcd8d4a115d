// Bytes of a pipe, terminal or socket as they arrive (POSIX: poll).
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/input_file.h"

namespace platform {

long Input_File::Read_Arriving(unsigned char* buffer, std::size_t max) {
    pollfd ready{::fileno(file_), POLLIN, 0};
    const int events = ::poll(&ready, 1, 100);
    if (events == 0 || (events < 0 && errno == EINTR)) return NOTHING_YET;
    const ssize_t n = events > 0 ? ::read(ready.fd, buffer, max) : -1;
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return END;
    if (errno == EINTR || errno == EAGAIN) return NOTHING_YET;
    error_ = std::strerror(errno);
    return FAILED;
}

}  // namespace platform
