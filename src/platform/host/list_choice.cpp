/*
 * Prints a numbered list, reads lines until one names an entry, and answers the value stored with
 * that entry, not its position. An empty list, a blank line or the end of input gives -1.
 */
#include "platform/host/list_choice.h"

#include <charconv>
#include <istream>
#include <ostream>

namespace platform {

namespace {

// The number the whole line holds (surrounding blanks allowed), or 0.
std::size_t Parse_Number(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return 0;
    std::size_t last = line.find_last_not_of(" \t\r");
    std::size_t value = 0;
    const char* begin = line.data() + first;
    const char* end = line.data() + last + 1;
    auto [ptr, error] = std::from_chars(begin, end, value);
    // The number must fill the trimmed text: " 12 " gives 12, while "12x", "-1" and an overflowing
    // value give 0, which no entry has.
    if (error != std::errc() || ptr != end) return 0;
    return value;
}

bool Is_Blank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

int Choose_From_List(const std::string& caption, const Choice_List& entries, std::istream& in,
                     std::ostream& out) {
    if (entries.empty()) return -1;
    out << caption << '\n';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << "  " << (i + 1) << ")" << entries[i].first << '\n';
    }
    std::string line;
    for (;;) {
        out << "Choice (1-" << entries.size() << ", empty line: none): " << std::flush;
        // The end of input must leave the loop here, or it would prompt forever.
        if (!std::getline(in, line) || Is_Blank(line)) return -1;
        std::size_t number = Parse_Number(line);
        // Numbers are shown from 1, so 2 picks entries[1]; ruling out 0 keeps number - 1 from
        // wrapping around.
        if (number >= 1 && number <= entries.size()) return entries[number - 1].second;
        out << "No entry " << line << ".\n";
    }
}

}  // namespace platform
