// Where the data lines go: standard output or a file, written in large
// chunks. A file is written beside its target and put in place by Finish, so
// that a failed or interrupted run leaves no half-written output (it is not
// flushed to the disk first: a power cut soon after a run may lose it). Used from
// the host's window thread (and the report sink).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "replacing_file.h"

class Output_Stream {
  public:
    // "-" or empty: standard output. False with a message in error.
    bool Open(const std::string& path, std::string& error);
    ~Output_Stream();
    // Takes the text (the caller's buffer is emptied).
    void Write(std::string& text);
    // Lets append(std::string&) add its text to the output's own buffer,
    // which saves a copy of every line.
    template <typename Append>
    void Write_With(Append&& append) {
        std::lock_guard<std::mutex> lock(mutex_);
        append(pending_);
        if (pending_.size() >= WRITE_SIZE) Write_Pending();
    }
    void Flush();
    // Flushes and, for a file, puts it in place (keep) or removes it.
    void Finish(bool keep);
    bool Failed() const;
    // "cannot write NAME: reason" after a failure.
    std::string Error() const;

  private:
    // Writes of 256 KiB cost the system the least to copy into the page
    // cache on this kind of machine: 64 KiB took a third more system time
    // for the same bytes, 1 MiB (past the core's second-level cache) more still.
    static constexpr size_t WRITE_SIZE = size_t{1} << 18;
    // A text handed over whole from this size on goes out as it stands: a
    // copy into the buffer would cost more than the smaller write.
    static constexpr size_t DIRECT_SIZE = size_t{1} << 16;
    void Write_Pending();  // with mutex_ held

    mutable std::mutex mutex_;
    Replacing_File file_;
    std::FILE* stream_ = nullptr;
    std::string name_;
    bool failed_ = false;
    std::string error_;
    std::string pending_;
};
