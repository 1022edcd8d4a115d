// Where the data lines go: standard output or a file, written in large
// chunks. Used from the host's window thread (and the report sink).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class Output_Stream {
  public:
    // "-" or empty: standard output.
    bool Open(const std::string& path);
    ~Output_Stream();
    // Takes the text (the caller's buffer is emptied).
    void Write(std::string& text);
    void Flush();
    bool Failed() const { return failed_; }

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    bool failed_ = false;
    std::string pending_;
};
