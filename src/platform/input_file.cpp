/*
 * Opens a file through stdio, determines once at opening whether it is a regular file, and sends
 * each Read down the matching path, keeping the reason for a failure as text.
 */
#include "platform/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool Input_File::Open(const std::string& path) {
    Close();
    error_.clear();
    file_ = std::fopen(path.c_str(), "rb");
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
