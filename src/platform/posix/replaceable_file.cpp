#include "platform/replaceable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace platform {

namespace {

mode_t Default_Mode() {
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

bool Sync_Paths(const std::vector<std::string>& paths, std::string& failed) {
    std::vector<std::pair<int, const std::string*>> open_files;
    bool ok = true;
    int saved = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
            saved = errno;
            failed = path;
            break;
        }
        open_files.emplace_back(fd, &path);
#ifdef __linux__
        // Every file's write-out under way at once, not one after another.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    for (const auto& [fd, path] : open_files) {
        if (ok && ::fsync(fd) != 0) {
            ok = false;
            saved = errno;
            failed = *path;
        }
        ::close(fd);
    }
    if (!ok) errno = saved;
    return ok;
}

bool Replace_With(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace platform
