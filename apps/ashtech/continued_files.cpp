/*
 * Compares a snapshot of a directory, taken before recording, with the "file open" reports that
 * arrive later. Note_Existing has to run before the recorder opens its files, or new files would
 * count as old ones. The mutex guards both sets.
 */
#include "continued_files.h"

#include <filesystem>

namespace {
// The recorder's reports "Ephemeris file {1} open" and "Raw data file {1} open".
constexpr int REPORT_E_FILE_OPEN = 255;
constexpr int REPORT_B_FILE_OPEN = 256;
}  // namespace

void Continued_Files::Note_Existing(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        std::error_code size_error;
        if (entry.is_regular_file(size_error) && entry.file_size(size_error) > 0 && !size_error)
            existing_.insert(std::filesystem::weakly_canonical(entry.path(), size_error).string());
    }
}

std::optional<std::string> Continued_Files::Notice_For(const Report& report) {
    if ((report.number != REPORT_E_FILE_OPEN && report.number != REPORT_B_FILE_OPEN) ||
        report.args.empty())
        return std::nullopt;
    std::error_code ec;
    // Brought to the same form as the noted names, so that different spellings of one path match.
    std::string file = std::filesystem::weakly_canonical(report.args[0], ec).string();
    std::lock_guard<std::mutex> lock(mutex_);
    // The name enters told_ only if the file was noted; a second report fails the insertion and
    // stays silent.
    if (!existing_.count(file) || !told_.insert(file).second) return std::nullopt;
    return "ashtech: continuing " + report.args[0] +
           " (it was there before; the new records go on at its end)";
}
