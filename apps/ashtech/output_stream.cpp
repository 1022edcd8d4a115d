#include "output_stream.h"

bool Output_Stream::Open(const std::string& path) {
    if (path.empty() || path == "-") {
        file_ = stdout;
        owned_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "wb");
    owned_ = file_ != nullptr;
    return file_ != nullptr;
}

Output_Stream::~Output_Stream() {
    Flush();
    if (owned_ && file_) std::fclose(file_);
}

void Output_Stream::Write(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ += text;
    text.clear();
    if (pending_.size() >= (1u << 16) && file_) {
        if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
            failed_ = true;
        pending_.clear();
    }
}

void Output_Stream::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    if (!pending_.empty() &&
        std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
        failed_ = true;
    pending_.clear();
    if (std::fflush(file_) != 0) failed_ = true;
}
