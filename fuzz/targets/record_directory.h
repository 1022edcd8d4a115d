// The directory a fuzzed decoder records its B, E and ALM files into: a
// fresh one under the system's temporary directory, emptied after every
// input. The file names come partly from the stream (the site of a position
// message), so after every input the directory's parent must hold nothing but
// the directory itself.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "fuzz_support.h"

namespace fuzz_targets {

class Record_Directory {
  public:
    static Record_Directory& Get() {
        static Record_Directory directory;
        return directory;
    }

    // The name callback of the decoder's raw recording: the directory as
    // prefix, a plausible year and day of year for the GPS time.
    static char* Name(double gps_seconds, int& year, int& day_of_year) {
        if (!(gps_seconds >= 0.0 && gps_seconds < 1e11)) gps_seconds = 0.0;
        const long days = static_cast<long>(gps_seconds / 86400.0);
        year = 1980 + static_cast<int>(days / 365);
        day_of_year = static_cast<int>(days % 365) + 1;
        return strdup(Get().prefix_.c_str());
    }

    // Removes what the last input recorded and checks that nothing was
    // written beside the directory.
    void Clean() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base_, error)) {
            fuzz_support::Check(entry.path() == files_, "a file recorded outside its directory");
        }
        std::filesystem::remove_all(files_, error);
        std::filesystem::create_directories(files_, error);
    }

    ~Record_Directory() {
        std::error_code error;
        std::filesystem::remove_all(base_, error);
    }

  private:
    Record_Directory() {
        std::random_device random;
        base_ = std::filesystem::temp_directory_path() /
                ("ashtech-fuzz-" + std::to_string(random()) + std::to_string(random()));
        files_ = base_ / "rec";
        std::filesystem::create_directories(files_);
        prefix_ = files_.string() + "/";
    }

    std::filesystem::path base_;
    std::filesystem::path files_;
    std::string prefix_;
};

}  // namespace fuzz_targets
