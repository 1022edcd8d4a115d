/*
 * Turns decoder reports into lines for a person and keeps count of those it holds back. Line_For
 * filters a report by status, then counts it per number under the mutex, and past the limit
 * records a cut instead of returning a line. Closing_Lines and Not_Shown read those cut counts
 * under the same mutex.
 */
#include "report_display.h"

#include <fmt/format.h>

namespace {

const char* Status_Name(int status) {
    switch (status) {
        case REPORT_INFO:
            return "info";
        case REPORT_NOTE:
            return "note";
        case REPORT_WARNING:
            return "warning";
        case REPORT_ERROR:
            return "error";
        default:
            return "severe";
    }
}

}  // namespace

bool Report_Display::Wanted(const Report& report) const {
    if (report.number == REPORT_WEEK_ASSUMED) return true;
    // Quiet is tested before verbose, so it wins when both are set.
    if (quiet_) return report.status >= REPORT_ERROR;
    return report.status != REPORT_INFO || verbose_;
}

std::optional<std::string> Report_Display::Line_For(const Report& report) {
    if (!Wanted(report)) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    // Number 0 is not counted and so has no limit. The count goes up before the comparison: the
    // 20th report of a number is shown, the 21st is the first one cut.
    if (report.number != 0 && ++shown_[report.number] > SHOWN_PER_NUMBER) {
        ++cut_[report.number];
        if (!texts_.count(report.number))
            texts_[report.number] = Short_Text(report.number, report.text);
        return std::nullopt;
    }
    std::string line = fmt::format("[{}", Status_Name(report.status));
    if (report.number) line += fmt::format(" #{}", report.number);
    line += "] " + Escaped(report.text);
    if (!report.file.empty()) line += fmt::format("  ({}:{})", Escaped(report.file), report.line);
    return line;
}

std::vector<std::string> Report_Display::Closing_Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> lines;
    // at() finds a text for each number here, because Line_For stores both entries under one lock.
    for (const auto& [number, count] : cut_)
        lines.push_back(
            fmt::format("\u2026 {} more of #{} ({})", count, number, texts_.at(number)));
    return lines;
}

unsigned long Report_Display::Not_Shown(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cut_.find(number);
    return it == cut_.end() ? 0 : it->second;
}

std::string Report_Display::Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 character becomes two escapes, such as \xc3\xa9.
        if (u < 0x20 || u >= 0x7F)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

std::string Report_Display::Short_Text(int number, std::string_view fallback) {
    const char* text = Catalogue_Text(number);
    if (!text) return Escaped(fallback);
    // Escaping comes before the replacement below, since the ellipsis is not ASCII and would
    // itself be escaped.
    const std::string escaped = Escaped(text);
    std::string out;
    for (const char* p = escaped.c_str(); *p; ++p) {
        if (*p == '{') {
            const char* close = p + 1;
            while (*close >= '0' && *close <= '9') ++close;
            // Needs at least one digit between the braces: {0} becomes an ellipsis, while {} and
            // {x} are copied as they are.
            if (*close == '}' && close > p + 1) {
                out += "\u2026";
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}
