/*
 * Switches raw recording on in a decoder and finds a site name in recorded files. The name
 * callback is a plain function without a context argument, so Start leaves the directory in the
 * file-wide prefix, where Name_Callback reads it under prefix_mutex. There is one prefix for the
 * process: a later Start changes the directory for decoders set up earlier too.
 */
#include "recording_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"

namespace recording_setup {

namespace {
std::mutex prefix_mutex;
std::string prefix;  // the recording directory with its separator

char* Name_Callback(double gps_seconds, int& year, int& day_of_year) {
    gps_calendar::Year_And_Day(gps_seconds, year, day_of_year);
    std::lock_guard<std::mutex> lock(prefix_mutex);
    // Allocated with malloc and handed to the caller, with one byte more for the closing zero;
    // null when there is no memory.
    char* text = static_cast<char*>(std::malloc(prefix.size() + 1));
    if (text) std::memcpy(text, prefix.c_str(), prefix.size() + 1);
    return text;
}
}  // namespace

bool Start(Ashtech_Controls& decoder, const Recording_Options& options, const std::string& site,
           std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(options.directory, ec);
    // The test is whether the directory is there now, so one that already existed is fine; ec only
    // adds the reason to the message.
    if (!std::filesystem::is_directory(options.directory)) {
        error = "cannot make the recording directory " + options.directory +
                (ec ? ": " + ec.message() : "");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(prefix_mutex);
        prefix = options.directory;
        // back() needs a non-empty string, which the directory check above ensures.
        if (prefix.back() != '/') prefix += '/';
    }
    // The period is passed in seconds: 2 hours give 7200. An empty site becomes null.
    decoder.Set_E_B_File(Name_Callback, options.period_hours * 3600UL,
                         site.empty() ? nullptr : site.c_str());
    return true;
}

std::string First_Site(const std::vector<std::string>& files) {
    static const char header[] = "$PASHR,PBN,";
    for (const auto& path : files) {
        // A pipe or FIFO is read once, by the decoder: the recorder then
        // takes the site from the stream's first position.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        // Only the first 1 MiB of each file is searched.
        std::string data(1 << 20, '\0');
        size_t n = std::fread(data.data(), 1, data.size(), f);
        std::fclose(f);
        data.resize(n);
        size_t at = data.find(header);
        // sizeof counts the closing zero, so the header is 11 characters long. A match at 100
        // needs 119 bytes of data, and the site is read from 115 to 118. A first match cut off by
        // the end of the data moves on to the next file.
        if (at != std::string::npos && at + sizeof header - 1 + 8 <= data.size())
            return data.substr(at + sizeof header - 1 + 4, 4);
    }
    return "";
}

}  // namespace recording_setup
