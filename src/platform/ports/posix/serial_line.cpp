// Serial devices through termios.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/ports/byte_line.h"
#include "platform/ports/posix/fd_io.h"
#include "platform/ports/posix/termios_speed.h"

namespace platform {
namespace {

// A serial device as a Byte_Line. fd_ is -1 while it is closed, and the wake pipe belongs to the
// object, not to the descriptor, so Interrupt can be called in either state.
class Posix_Serial_Line final : public Byte_Line {
  public:
    Posix_Serial_Line(std::string device, unsigned long baud)
        : device_(std::move(device)), baud_(baud) {}
    ~Posix_Serial_Line() override { Close(); }

    bool Open(std::string& why) override {
        Close();
        speed_t code;
        if (!posix::Speed_Code(baud_, code)) {
            why = "unsupported speed " + std::to_string(baud_);
            return false;
        }
        // O_NOCTTY keeps the device from becoming the controlling terminal of the process, and
        // O_NONBLOCK keeps open from waiting for a carrier signal.
        int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            why = posix::Error_Text(errno);
            return false;
        }
        termios t{};
        if (::tcgetattr(fd, &t) != 0) {
            why = errno == ENOTTY ? std::string("not a serial device") : posix::Error_Text(errno);
            ::close(fd);
            return false;
        }
        ::cfmakeraw(&t);
        // cfmakeraw has already chosen eight data bits; CLOCAL ignores the modem status lines and
        // CREAD enables the receiver. The next two lines leave one stop bit, no parity and no flow
        // control, so XON and XOFF values pass as data.
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        // One byte wakes a read; with O_NONBLOCK an empty line answers EAGAIN,
        // so a read of 0 bytes means the line hung up.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
        if (::tcsetattr(fd, TCSANOW, &t) != 0) {
            why = posix::Error_Text(errno);
            ::close(fd);
            return false;
        }
        fd_.store(fd);
        return true;
    }

    void Close() override {
        int fd = fd_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

    long Read(unsigned char* buffer, size_t max, int timeout_ms, std::string& why) override {
        long n = posix::Read_Ready(fd_.load(), buffer, max, timeout_ms, why, -1, &wake_);
        // Read_Ready gives no text for a hang-up, only for an error, so it is set here.
        if (n == -1) why = "line hung up";
        return n == -1 ? LINE_CLOSED : n == -2 ? LINE_ERROR : n;
    }

    void Interrupt() override { wake_.Signal(); }

    bool Write(const unsigned char* data, size_t n, std::string& why) override {
        // Room for the bytes at the line speed, and two seconds more.
        unsigned long baud = baud_.load();
        // A byte takes ten bits on the line with its start and stop bits, and 1000 ms make a
        // second, hence 10000: 960 bytes at 9600 baud need 1000 ms, which gives a wait of 3000 ms.
        // A speed of 0 counts as 9600 to avoid dividing by zero.
        int timeout = static_cast<int>(n * 10000 / (baud ? baud : 9600) + 2000);
        return posix::Write_All(fd_.load(), data, n, timeout, why);
    }

    bool Set_Baud(unsigned long baud, std::string& why) override {
        speed_t code;
        if (!posix::Speed_Code(baud, code)) {
            why = "unsupported speed";
            return false;
        }
        int fd = fd_.load();
        if (fd < 0) {
            // With no open device the speed is only remembered; the next Open applies it.
            baud_ = baud;
            return true;
        }
        termios t{};
        if (::tcgetattr(fd, &t) != 0) {
            why = posix::Error_Text(errno);
            return false;
        }
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
        // Bytes already written leave at the old speed first.
        if (::tcsetattr(fd, TCSADRAIN, &t) != 0) {
            why = posix::Error_Text(errno);
            return false;
        }
        // Stored only after the device took the speed, so after a failure Baud still answers the
        // previous one.
        baud_ = baud;
        return true;
    }

    unsigned long Baud() const override { return baud_.load(); }
    std::string Describe() const override { return device_; }

  private:
    std::string device_;
    std::atomic<unsigned long> baud_;
    std::atomic<int> fd_{-1};
    posix::Wake_Pipe wake_;
};

}  // namespace

bool Serial_Baud_Supported(unsigned long baud) {
    speed_t code;
    return posix::Speed_Code(baud, code);
}

std::unique_ptr<Byte_Line> Make_Serial_Line(const std::string& device, unsigned long baud) {
    // An unsupported speed is not refused here; Open reports it.
    return std::make_unique<Posix_Serial_Line>(device, baud);
}

}  // namespace platform
