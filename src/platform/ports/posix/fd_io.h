// Reading and writing a non-blocking file descriptor with bounded waits.
#pragma once

#include <cstddef>
#include <string>

namespace platform::posix {

// A pipe that wakes a waiting Read_Ready from another thread.
class Wake_Pipe {
  public:
    Wake_Pipe();
    ~Wake_Pipe();
    Wake_Pipe(const Wake_Pipe&) = delete;
    Wake_Pipe& operator=(const Wake_Pipe&) = delete;
    void Signal();
    // Empties the pipe; true when it had been signalled.
    bool Drain();
    int Read_End() const { return fds_[0]; }

  private:
    int fds_[2] = {-1, -1};
};

// Waits at most timeout_ms for the descriptor to become readable (or the wake
// pipe to be signalled), then reads: the count, 0 when nothing came, -1 at
// end of file / hang-up, -2 on an error (why tells). recv_flags: use recv
// with these flags instead of read when >= 0.
long Read_Ready(int fd, unsigned char* buffer, size_t max, int timeout_ms, std::string& why,
                int recv_flags = -1, Wake_Pipe* wake = nullptr);
// Writes all n bytes, waiting at most timeout_ms for room each time the
// descriptor is full. send_flags as recv_flags above.
bool Write_All(int fd, const unsigned char* data, size_t n, int timeout_ms, std::string& why,
               int send_flags = -1);
// Text of an errno value.
std::string Error_Text(int error);

}  // namespace platform::posix
