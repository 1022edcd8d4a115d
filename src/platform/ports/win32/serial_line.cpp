// Serial devices through the Win32 communications functions.
//
// Reads are overlapped: ReadFile returns once bytes have come and the line
// has then been quiet for READ_INTERVAL_MS (or the buffer is full), and the
// wait for it also watches a wake event, so that Interrupt ends it from
// another thread; an unfinished read is cancelled (CancelIoEx). The "return
// at the first byte" time-outs are not used: not every implementation of the
// API honours them.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/ports/byte_line.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

// The same speeds as in the termios table, so a device text accepted on one platform is accepted
// on the other.
constexpr unsigned long SPEEDS[] = {110,  300,   600,   1200,  2400,  4800,
                                    9600, 19200, 38400, 57600, 115200};
constexpr DWORD READ_INTERVAL_MS = 20;

// "COM3" and "\\.\COM12" alike open as "\\.\COMn"; any other name as given.
std::string Device_Name(const std::string& device) {
    if (device.rfind("\\\\.\\", 0) == 0) return device;
    return "\\\\.\\" + device;
}

class Event {
  public:
    // Manual reset: the event stays set until ResetEvent, so an Interrupt that comes between two
    // reads is still seen by the next one.
    Event() : handle_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() {
        if (handle_) CloseHandle(handle_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

// A COM port as a Byte_Line with overlapped input and output. Reads and writes have separate
// completion events, so one of each can be under way at the same time. write_mutex_ keeps writes
// and speed changes apart; reads take no lock.
class Win32_Serial_Line final : public Byte_Line {
  public:
    Win32_Serial_Line(std::string device, unsigned long baud)
        : device_(std::move(device)), baud_(baud) {}
    ~Win32_Serial_Line() override { Close(); }

    bool Open(std::string& why) override {
        Close();
        if (!Serial_Baud_Supported(baud_)) {
            why = "unsupported speed " + std::to_string(baud_.load());
            return false;
        }
        // The share mode 0 makes the port exclusive: a second open fails until this handle is
        // closed.
        HANDLE h = CreateFileA(Device_Name(device_).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            why = win32::Error_Text(GetLastError());
            return false;
        }
        // The total read time-outs stay 0, so a read on a silent line remains pending and the wait
        // in Read sets the limit. Writes end after 2000 ms.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = READ_INTERVAL_MS;
        timeouts.WriteTotalTimeoutConstant = 2000;
        if (!Apply_Speed(h, baud_, why) || !SetCommTimeouts(h, &timeouts)) {
            if (why.empty()) why = win32::Error_Text(GetLastError());
            CloseHandle(h);
            return false;
        }
        // Bytes that were buffered before the port was set up are thrown away.
        PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
        handle_.store(h);
        return true;
    }

    void Close() override {
        HANDLE h = handle_.exchange(INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) {
            // Ends transfers still pending on the handle, including those started by other
            // threads.
            CancelIoEx(h, nullptr);
            CloseHandle(h);
        }
    }

    long Read(unsigned char* buffer, size_t max, int timeout_ms, std::string& why) override {
        HANDLE h = handle_.load();
        if (h == INVALID_HANDLE_VALUE) {
            why = "line not open";
            return LINE_ERROR;
        }
        // A wake that came before this call is used up here, before ReadFile starts, so no bytes
        // are at stake.
        if (WaitForSingleObject(wake_.Get(), 0) == WAIT_OBJECT_0) {
            ResetEvent(wake_.Get());
            return 0;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = read_done_.Get();
        ResetEvent(read_done_.Get());
        DWORD want = max > 0x10000 ? 0x10000 : static_cast<DWORD>(max);
        DWORD got = 0;
        if (!ReadFile(h, buffer, want, &got, &overlapped)) {
            DWORD error = GetLastError();
            // ERROR_IO_PENDING is the normal answer while the line is quiet; anything else is a
            // real failure.
            if (error != ERROR_IO_PENDING) return Failed(error, why);
            HANDLE waits[2] = {read_done_.Get(), wake_.Get()};
            DWORD which = WaitForMultipleObjects(2, waits, FALSE,
                                                 timeout_ms < 0 ? INFINITE : DWORD(timeout_ms));
            // After a time-out or a wake the read is cancelled, but the system may use overlapped
            // and buffer until it has really ended. GetOverlappedResult therefore waits for that
            // (TRUE) before the function returns and the stack frame goes.
            if (which != WAIT_OBJECT_0) {
                CancelIoEx(h, &overlapped);
                if (which == WAIT_OBJECT_0 + 1) ResetEvent(wake_.Get());
            }
            if (!GetOverlappedResult(h, &overlapped, &got, TRUE)) {
                error = GetLastError();
                // An aborted read is the expected result of the cancel, not an error. If bytes
                // arrived before the cancel took effect, the call succeeds and they are returned.
                if (error != ERROR_OPERATION_ABORTED) return Failed(error, why);
            }
        }
        return static_cast<long>(got);
    }

    void Interrupt() override { SetEvent(wake_.Get()); }

    bool Write(const unsigned char* data, size_t n, std::string& why) override {
        HANDLE h = handle_.load();
        // Held for the whole buffer, so that the pieces of two writes do not mix and the shared
        // write_done_ serves one transfer at a time.
        std::lock_guard<std::mutex> lock(write_mutex_);
        while (n > 0) {
            OVERLAPPED overlapped{};
            overlapped.hEvent = write_done_.Get();
            ResetEvent(write_done_.Get());
            // Larger buffers go out in pieces: 100000 bytes become 65536 and then 34464 when each
            // piece is taken whole.
            DWORD chunk = n > 0x10000 ? 0x10000 : static_cast<DWORD>(n);
            DWORD written = 0;
            if (!WriteFile(h, data, chunk, &written, &overlapped)) {
                if (GetLastError() != ERROR_IO_PENDING ||
                    !GetOverlappedResult(h, &overlapped, &written, TRUE)) {
                    why = win32::Error_Text(GetLastError());
                    return false;
                }
            }
            // A write that runs into the driver's time-out can succeed with fewer bytes than
            // asked. A partial count continues with the rest; a count of 0 has to end the loop,
            // which could otherwise go on without progress.
            if (written == 0) {
                why = "the line takes no bytes";
                return false;
            }
            data += written;
            n -= written;
        }
        return true;
    }

    bool Set_Baud(unsigned long baud, std::string& why) override {
        if (!Serial_Baud_Supported(baud)) {
            why = "unsupported speed";
            return false;
        }
        // On a closed port the speed is only stored, and the next Open applies it.
        HANDLE h = handle_.load();
        if (h != INVALID_HANDLE_VALUE) {
            // Bytes already written leave at the old speed first.
            std::lock_guard<std::mutex> lock(write_mutex_);
            FlushFileBuffers(h);
            if (!Apply_Speed(h, baud, why)) return false;
        }
        baud_ = baud;
        return true;
    }

    unsigned long Baud() const override { return baud_.load(); }
    std::string Describe() const override { return device_; }

  private:
    static bool Apply_Speed(HANDLE h, unsigned long baud, std::string& why) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // The present settings are read first, so that fields not assigned below keep their
        // values.
        if (!GetCommState(h, &dcb)) {
            why = win32::Error_Text(GetLastError());
            return false;
        }
        // Eight data bits, no parity, one stop bit and no flow control, as on the POSIX side. DTR
        // and RTS are held on.
        dcb.BaudRate = baud;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fNull = FALSE;
        // With TRUE, a framing or overrun error would block further transfers until ClearCommError
        // is called.
        dcb.fAbortOnError = FALSE;
        if (!SetCommState(h, &dcb)) {
            why = win32::Error_Text(GetLastError());
            return false;
        }
        return true;
    }

    // Sorts failures for Read: these three codes mean that the device has gone and give
    // LINE_CLOSED, all others give LINE_ERROR with the system's text.
    long Failed(DWORD error, std::string& why) {
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ||
            error == ERROR_DEVICE_NOT_CONNECTED) {
            why = "line hung up";
            return LINE_CLOSED;
        }
        why = win32::Error_Text(error);
        return LINE_ERROR;
    }

    std::string device_;
    std::atomic<unsigned long> baud_;
    std::atomic<HANDLE> handle_{INVALID_HANDLE_VALUE};
    Event wake_;
    Event read_done_;
    Event write_done_;
    std::mutex write_mutex_;
};

}  // namespace

bool Serial_Baud_Supported(unsigned long baud) {
    for (unsigned long s : SPEEDS)
        if (s == baud) return true;
    return false;
}

std::unique_ptr<Byte_Line> Make_Serial_Line(const std::string& device, unsigned long baud) {
    // Neither the name nor the speed is checked here; Open does that.
    return std::make_unique<Win32_Serial_Line>(device, baud);
}

}  // namespace platform
