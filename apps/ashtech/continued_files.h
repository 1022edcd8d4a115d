// The recorder goes on at the end of a B or E file that already exists in
// its directory (a continued recording). This tells the user so, once per
// file: the files present before the run are noted, and the recorder's
// "file open" reports are compared with them.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/kernel/reports.h"

class Continued_Files {
  public:
    // Notes the non-empty files in directory (none when it does not exist).
    void Note_Existing(const std::string& directory);
    // "continuing FILE (...)" the first time the recorder opens a file that
    // existed before; nothing otherwise.
    std::optional<std::string> Notice_For(const Report& report);

  private:
    std::mutex mutex_;
    std::set<std::string> existing_;  // file names as the recorder forms them
    std::set<std::string> told_;
};
