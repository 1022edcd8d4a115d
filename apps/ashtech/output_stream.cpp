#include "output_stream.h"

#include <cerrno>
#include <cstring>

bool Output_Stream::Open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty() || path == "-") {
        stream_ = stdout;
        name_ = "standard output";
        return true;
    }
    name_ = path;
    // The data lines are as large as several times the input; waiting for the
    // disk at the end would double a run's time. The rename after the last
    // write keeps an interrupted run from leaving a half-written file.
    file_.Set_Sync_On_Commit(false);
    if (!file_.Open(path, error)) return false;
    stream_ = file_.File();
    return true;
}

Output_Stream::~Output_Stream() {
    Flush();
}

void Output_Stream::Write_Pending() {
    if (!stream_ || failed_) {
        pending_.clear();
        return;
    }
    // Clearing errno first keeps an older error out of the message; EIO stands in when fwrite
    // fails without setting one.
    errno = 0;
    if (!pending_.empty() &&
        std::fwrite(pending_.data(), 1, pending_.size(), stream_) != pending_.size()) {
        failed_ = true;
        error_ = "cannot write " + name_ + ": " + std::strerror(errno ? errno : EIO);
    }
    pending_.clear();
}

void Output_Stream::Write(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty() && text.size() >= DIRECT_SIZE) {
        // Written as it stands, without a copy; the caller keeps its buffer.
        pending_.swap(text);
        Write_Pending();
        pending_.swap(text);
        return;
    }
    pending_ += text;
    text.clear();
    if (pending_.size() >= WRITE_SIZE) Write_Pending();
}

void Output_Stream::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    Write_Pending();
    if (stream_ && !failed_ && std::fflush(stream_) != 0) {
        failed_ = true;
        error_ = "cannot write " + name_ + ": " + std::strerror(errno ? errno : EIO);
    }
}

void Output_Stream::Finish(bool keep) {
    // Flush locks the same non-recursive mutex, so it has to run before the lock below. Once
    // stream_ is null, later text is discarded, and the destructor's Flush writes nothing.
    Flush();
    std::lock_guard<std::mutex> lock(mutex_);
    stream_ = nullptr;
    if (!keep || failed_) {
        file_.Abandon();
        return;
    }
    std::string error;
    if (!file_.Commit(error)) {
        failed_ = true;
        error_ = error;
    }
}

bool Output_Stream::Failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

std::string Output_Stream::Error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}
