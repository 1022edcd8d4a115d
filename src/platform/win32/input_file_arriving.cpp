// Bytes of a pipe or console as they arrive (Win32: PeekNamedPipe on the
// file's handle; a handle that is no pipe is read as it comes).
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/input_file.h"

namespace platform {

long Input_File::Read_Arriving(unsigned char* buffer, std::size_t max) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file_)));
    DWORD available = 0;
    if (handle != INVALID_HANDLE_VALUE &&
        ::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
        if (available == 0) {
            ::Sleep(100);
            return NOTHING_YET;
        }
        if (max > available) max = available;
    } else if (::GetLastError() == ERROR_BROKEN_PIPE) {
        return END;
    }
    const int n = ::_read(::_fileno(file_), buffer, static_cast<unsigned>(max));
    if (n > 0) return n;
    if (n == 0) return END;
    error_ = std::strerror(errno);
    return FAILED;
}

}  // namespace platform
