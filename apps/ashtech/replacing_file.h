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

    // Whether Commit flushes the file to the disk before the rename (the
    // default). Without it a stopped process still leaves only complete
    // files; only a power cut soon after the run can lose the new contents.
    void Set_Sync_On_Commit(bool sync) { sync_on_commit_ = sync; }

  private:
    std::string target_;
    std::string temporary_;  // empty when the target is written directly
    // The target as it was at Open (none: it did not exist), so that a file
    // another run put there meanwhile is not replaced.
    struct Identity {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long modified_ns = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity Identity_Of(const std::string& path);
    Identity at_open_;
    std::FILE* file_ = nullptr;
    bool sync_on_commit_ = true;
};

// text as the whole of target, through a Replacing_File. False with a message.
bool Write_Replacing(const std::string& target, const std::string& text, std::string& error);
