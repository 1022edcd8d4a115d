/*
 * Makes a uniquely named file in the target's own folder, because rename cannot move a file across
 * file systems. The caller writes through the stream, flushes it, calls Sync_To_Disk and then
 * Replace_With, so that the contents reach the disk before the name changes. Failures are told
 * through errno.
 */
#include "platform/replaceable_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

mode_t Default_Mode() {
    // The mask can be read only by setting one, so the old one is put back at once; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::FILE* Create_Beside(const std::string& target, std::string& path) {
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string pattern = folder + "." + target.substr(folder.size()) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) return nullptr;
    // An existing file keeps its permissions; a new one gets the usual ones.
    struct stat st {};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : Default_Mode());
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // close and unlink may overwrite the errno of fdopen, which is the one the caller is to
        // see.
        const int saved = errno;
        ::close(fd);
        ::unlink(buffer.data());
        errno = saved;
        return nullptr;
    }
    path = buffer.data();
    return file;
}

bool Take_Mode_Of(std::FILE* file, const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return true;
    return std::fflush(file) == 0 && ::fchmod(::fileno(file), st.st_mode & 07777) == 0;
}

bool Sync_To_Disk(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0;
}

bool Replace_With(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace platform
