/*
 * Writes a file so that a regular target keeps its old content until the new one is complete. Open
 * creates a temporary file beside the target and notes the target's identity; Commit flushes,
 * closes, compares that identity and puts the temporary file in place. An existing target that is
 * neither a regular file nor a directory, such as a device or FIFO, is written directly, and an
 * empty temporary_ marks that case. Whatever was not committed is dropped by Abandon, from the
 * destructor or the next Open.
 */
#include "replacing_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/replaceable_file.h"

namespace {

std::string Failure(const std::string& target, int error_number) {
    return "cannot write " + target + ": " + std::strerror(error_number);
}

}  // namespace

Replacing_File::Identity Replacing_File::Identity_Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
#ifdef __linux__
    const long long nanoseconds = st.st_mtim.tv_nsec;
#else
    const long long nanoseconds = 0;
#endif
    // Device and inode tell a replaced file, the time one rewritten in place. 5 s and 250 ns
    // become 5000000250.
    return {true, static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_mtime) * 1000000000LL + nanoseconds};
}

Replacing_File::~Replacing_File() {
    Abandon();
}

bool Replacing_File::Open(const std::string& target, std::string& error) {
    Abandon();
    target_ = target;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            // stat succeeded, so errno says nothing here and the error number is given by hand.
            error = Failure(target, EISDIR);
            return false;
        }
        file_ = std::fopen(target.c_str(), "wb");
        if (!file_) error = Failure(target, errno);
        return file_ != nullptr;
    }
    at_open_ = Identity_Of(target);
    file_ = platform::Create_Beside(target, temporary_);
    if (!file_) {
        error = Failure(target, errno);
        temporary_.clear();
        return false;
    }
    return true;
}

bool Replacing_File::Commit(std::string& error) {
    // Nothing open counts as success, so a second Commit does no harm.
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0;
    // Kept at once, because the calls that follow may overwrite errno.
    int saved = errno;
    if (ok && !temporary_.empty() && sync_on_commit_ && !platform::Sync_To_Disk(file_)) {
        ok = false;
        saved = errno;
    }
    // Closed even after a failure, so the stream is not leaked; the first error is the one
    // reported.
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    file_ = nullptr;
    // Compared after the writing is done, so a change during the whole run shows. The other run's
    // file is then left as it is and this run's text is dropped.
    if (ok && !temporary_.empty() && !(Identity_Of(target_) == at_open_)) {
        error = "cannot write " + target_ + ": another run wrote it while this one ran";
        std::remove(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    if (ok && !temporary_.empty() && !platform::Replace_With(temporary_, target_)) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        error = Failure(target_, saved);
        if (!temporary_.empty()) std::remove(temporary_.c_str());
    }
    temporary_.clear();
    return ok;
}

// Does nothing after a Commit, which leaves both members empty, so the destructor can call it in
// any state.
void Replacing_File::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

bool Write_Replacing(const std::string& target, const std::string& text, std::string& error) {
    Replacing_File file;
    if (!file.Open(target, error)) return false;
    if (std::fwrite(text.data(), 1, text.size(), file.File()) != text.size()) {
        error = Failure(target, errno);
        return false;  // the destructor abandons the temporary file
    }
    // fwrite may only have filled the buffer; a full disk can first show in the flush or close
    // here.
    return file.Commit(error);
}
