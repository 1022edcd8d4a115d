/*
 * Builds temporary names from the target's name, the process id and a counter, and lets _O_EXCL
 * decide whether a name is free. The stream must be flushed before Sync_To_Disk, which sees
 * nothing of the stdio buffer, and closed before Replace_With, since Windows does not rename a
 * file the C runtime holds open. Failures are told through errno.
 */
#include "platform/replaceable_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace platform {

std::FILE* Create_Beside(const std::string& target, std::string& path) {
    // Atomic, so that threads making files for the same target get different numbers.
    static std::atomic<unsigned> counter{0};
    const auto slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + "." + target.substr(folder.size()) + "." +
                                 std::to_string(::GetCurrentProcessId()) + "." +
                                 std::to_string(counter++);
        const int fd =
            ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            // Only a taken name is worth another number; other errors end the search.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* file = ::_fdopen(fd, "wb");
        if (!file) {
            ::_close(fd);
            ::_unlink(name.c_str());
            return nullptr;
        }
        path = name;
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

// A file made here gets the usual permissions; Windows keeps none to copy.
bool Take_Mode_Of(std::FILE*, const std::string&) {
    return true;
}

bool Sync_To_Disk(std::FILE* file) {
    return ::_commit(::_fileno(file)) == 0;
}

bool Replace_With(const std::string& from, const std::string& to) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // The Win32 error is not translated: whatever the cause, the caller reads EACCES.
    errno = EACCES;
    return false;
}

}  // namespace platform
