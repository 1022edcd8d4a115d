// Win32: LockFileEx on the whole file, failing at once when it is held.
#include "platform/file_lock.h"

#include <io.h>
#include <windows.h>

namespace platform {

bool Try_Lock_For_Writing(std::FILE* file) {
    if (!file) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE) return false;
    // A device or a pipe is no file that a second run could write over.
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;
    OVERLAPPED from_start{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &from_start) != 0;
}

}  // namespace platform
