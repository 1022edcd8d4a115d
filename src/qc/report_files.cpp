/*
 * Writes text to disk and lays out a picture directory: the directory is made first, then the SVG
 * files, then index.html, and the first failure ends the run with its message in error.
 */
#include "qc/report_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "qc/html_page.h"
#include "qc/plots.h"

namespace qc {

bool Write_Text_File(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose may change errno, so the value left by fwrite is kept for the message.
    const int saved = errno;
    const bool closed = std::fclose(f) == 0;
    // Buffered bytes may be written out only at the close, so a full disk can show up there even
    // after a complete fwrite.
    if (!written || !closed) {
        error = "writing " + path + " failed: " + std::strerror(written ? errno : saved);
        return false;
    }
    return true;
}

bool Write_Plots(const Session_Report& report, const std::string& directory, std::string& error,
                 const Text_Writer& write) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = "cannot make " + directory + ": " + ec.message();
        return false;
    }
    const std::filesystem::path dir(directory);
    const std::vector<Picture> pictures = All_Pictures(report);
    for (const Picture& p : pictures)
        if (!write((dir / p.file).string(), p.svg, error)) return false;
    return write((dir / "index.html").string(), Index_Html(report, pictures), error);
}

}  // namespace qc
