// Writes a file under a temporary name beside its target and renames it into
// place only when the writer commits, so that an interrupted or failed run
// never leaves a half-written file under the final name (and an existing file
// of that name stays as it was). Targets that are not regular files (a
// terminal, /dev/null, a pipe) are written directly.
#pragma once

#include <cstdio>
#include <string>

class Replacing_File {
  public:
    Replacing_File() = default;
    Replacing_File(const Replacing_File&) = delete;
    Replacing_File& operator=(const Replacing_File&) = delete;
    // Abandons an uncommitted file.
    ~Replacing_File();

    // False with "cannot write TARGET: reason" in error.
    bool Open(const std::string& target, std::string& error);
    std::FILE* File() const { return file_; }
    // Flushes, closes and renames the file into place. False with a message.
    bool Commit(std::string& error);
    // Closes and removes the temporary file; the target is left alone.
    void Abandon();

    const std::string& Target() const { return target_; }

    // Leave the flush to the disk to the caller of this process (a batch,
    // which flushes its output folder once when every child has ended).
    static void Defer_Sync(bool defer);

  private:
    std::string target_;
    std::string temporary_;  // empty when the target is written directly
    std::FILE* file_ = nullptr;
};
