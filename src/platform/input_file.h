// A file read as a stream: a regular file in whole chunks, a pipe, terminal
// or socket (standard input) as its bytes arrive, coming back within a tenth
// of a second when none have, so that a reader thread sees a stop request.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

class Input_File {
  public:
    // What Read answers besides a byte count.
    static constexpr long NOTHING_YET = 0;  // a pipe with nothing for now: read again
    static constexpr long END = -1;
    static constexpr long FAILED = -2;  // the reason is in Error()

    Input_File() = default;
    Input_File(const Input_File&) = delete;
    Input_File& operator=(const Input_File&) = delete;
    ~Input_File() { Close(); }

    // False with the reason in Error().
    bool Open(const std::string& path);
    void Close();
    bool Is_Open() const { return file_ != nullptr; }
    long Read(unsigned char* buffer, std::size_t max);
    const std::string& Error() const { return error_; }

  private:
    long Read_Regular(unsigned char* buffer, std::size_t max);
    long Read_Arriving(unsigned char* buffer, std::size_t max);  // one per system

    std::FILE* file_ = nullptr;
    bool regular_ = true;
    std::string error_;
};

}  // namespace platform
