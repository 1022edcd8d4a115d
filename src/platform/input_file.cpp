#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A FIFO is opened once and without waiting for its writer (the reads then
// wait, a tenth of a second at a time, so that a stop request is seen);
// everything else as usual.
std::FILE* Open_For_Reading(const std::string& path) {
#ifdef O_NONBLOCK
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        std::FILE* file = ::fdopen(fd, "rb");
        if (!file) ::close(fd);
        return file;
    }
#endif
    return std::fopen(path.c_str(), "rb");
}

}  // namespace

bool Input_File::Open(const std::string& path) {
    Close();
    error_.clear();
    file_ = Open_For_Reading(path);
    if (!file_) {
        error_ = std::strerror(errno);
        return false;
    }
    struct stat st {};
    regular_ = ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
    return true;
}

void Input_File::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

long Input_File::Read(unsigned char* buffer, std::size_t max) {
    if (!file_) return END;
    return regular_ ? Read_Regular(buffer, max) : Read_Arriving(buffer, max);
}

long Input_File::Read_Regular(unsigned char* buffer, std::size_t max) {
    const std::size_t n = std::fread(buffer, 1, max, file_);
    // Bytes read before an error or the end are handed over first; only a read that yields nothing
    // is examined for its cause.
    if (n > 0) return static_cast<long>(n);
    if (std::ferror(file_)) {
        error_ = std::strerror(errno);
        return FAILED;
    }
    return END;
}

}  // namespace platform
