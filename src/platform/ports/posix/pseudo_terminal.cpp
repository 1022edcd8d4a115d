/*
 * Creates a pseudo-terminal pair and moves bytes over its master side while holding the slave side
 * open. The slave is made raw and the master non-blocking before both go to the object, whose
 * reads and writes use the bounded helpers on the master. The line speed is read through the
 * slave. Closing sets both descriptors to -1, and calls made after that fail or answer 0.
 */
#include "platform/ports/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/ports/posix/fd_io.h"
#include "platform/ports/posix/termios_speed.h"

namespace platform {
namespace {

class Posix_Pseudo_Terminal final : public Pseudo_Terminal {
  public:
    Posix_Pseudo_Terminal(int master, int slave, std::string path)
        : master_(master), slave_(slave), path_(std::move(path)) {}
    ~Posix_Pseudo_Terminal() override { Close(); }

    std::string Device_Path() const override { return path_; }
    bool Is_Open() const override { return master_.load() >= 0; }

    long Read(unsigned char* buffer, size_t max, int timeout_ms) override {
        std::string why;
        long n = posix::Read_Ready(master_.load(), buffer, max, timeout_ms, why);
        // End of file and errors both become -1; the text in why is dropped.
        return n < 0 ? -1 : n;
    }

    bool Write(const unsigned char* data, size_t n) override {
        std::string why;
        // The 500 ms limit each wait for room, not the whole write.
        return posix::Write_All(master_.load(), data, n, 500, why);
    }

    unsigned long Line_Speed() const override {
        termios t{};
        int fd = slave_.load();
        if (fd < 0 || ::tcgetattr(fd, &t) != 0) return 0;
        return posix::Baud_Of(::cfgetospeed(&t));
    }

    void Close() override {
        // The exchange lets the destructor run after an explicit Close: it finds -1 and closes
        // nothing twice.
        int m = master_.exchange(-1);
        int s = slave_.exchange(-1);
        if (s >= 0) ::close(s);
        if (m >= 0) ::close(m);
    }

  private:
    std::atomic<int> master_;
    // Kept open so that the pair lives while no program has the device open,
    // and to read the terminal's settings.
    std::atomic<int> slave_;
    std::string path_;
};

}  // namespace

std::unique_ptr<Pseudo_Terminal> Pseudo_Terminal::Open(std::string& why) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        why = posix::Error_Text(errno);
        return nullptr;
    }
    char name[128];
    // The slave cannot be opened until grantpt and unlockpt have run on the master.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        why = posix::Error_Text(errno);
        ::close(master);
        return nullptr;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        why = posix::Error_Text(errno);
        ::close(master);
        return nullptr;
    }
    // Raw from the start: no echo of what the emulator sends, no line editing.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    // The master was opened in blocking mode. Write_All depends on EAGAIN to reach its timed poll,
    // so the flag is added here.
    int flags = ::fcntl(master, F_GETFL);
    if (flags >= 0) ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    return std::make_unique<Posix_Pseudo_Terminal>(master, slave, name);
}

}  // namespace platform
