#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string Failure(const std::string& target, int error_number) {
    return "cannot write " + target + ": " + std::strerror(error_number);
}

// The directory part of a path with its separator ("" for the current one).
std::string Directory_Of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

mode_t Default_Mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

Replacing_File::~Replacing_File() {
    Abandon();
}

bool Replacing_File::Open(const std::string& target, std::string& error) {
    Abandon();
    target_ = target;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = Failure(target, EISDIR);
            return false;
        }
        file_ = std::fopen(target.c_str(), "wb");
        if (!file_) error = Failure(target, errno);
        return file_ != nullptr;
    }
    std::string name = target.substr(Directory_Of(target).size());
    std::string pattern = Directory_Of(target) + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error = Failure(target, errno);
        return false;
    }
    temporary_ = buffer.data();
    // An existing file keeps its permissions; a new one gets the usual ones.
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : Default_Mode());
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error = Failure(target, errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    return true;
}

bool Replacing_File::Commit(std::string& error) {
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0;
    int saved = errno;
    if (ok && !temporary_.empty() && ::fsync(::fileno(file_)) != 0) {
        ok = false;
        saved = errno;
    }
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    file_ = nullptr;
    if (ok && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        error = Failure(target_, saved);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    return ok;
}

void Replacing_File::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}
