// POSIX: flock, held by the open file description.
#include "platform/file_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

namespace platform {

bool Try_Lock_For_Writing(std::FILE* file) {
    if (!file) return false;
    struct stat st {};
    // A device or a pipe is no file that a second run could write over.
    if (::fstat(::fileno(file), &st) == 0 && !S_ISREG(st.st_mode)) return true;
    return ::flock(::fileno(file), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace platform
