/*
 * Loads user and password pairs from a text file and checks credentials against them. Load either
 * returns at least one entry or fails with a message, and both checks go through the whole list
 * with Constant_Time_Equal, gathering the result without leaving early.
 */
#include "ntrip/users.h"

#include <fstream>

namespace ntrip {

bool Constant_Time_Equal(std::string_view a, std::string_view b) {
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    // A difference in length counts from the start. Missing characters are compared as zero, so
    // without this a text would equal itself with a zero byte appended.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

std::optional<Users> Users::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the users file " + path;
        return std::nullopt;
    }
    Users users;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The first colon divides the line, so a password may hold more of them: "ann:a:b" gives
        // user ann and password a:b. Blanks before the user are dropped, those after the colon are
        // kept.
        const size_t colon = line.find(':', start);
        if (colon == std::string::npos || colon == start) {
            error = path + " line " + std::to_string(number) + ": not USER:PASSWORD";
            return std::nullopt;
        }
        users.entries_.emplace_back(line.substr(start, colon - start), line.substr(colon + 1));
    }
    // Reached by a file of comments and blank lines alone, too.
    if (users.entries_.empty()) {
        error = "no users in " + path;
        return std::nullopt;
    }
    return users;
}

bool Users::Allows(std::string_view user, std::string_view password) const {
    bool allowed = false;
    for (const auto& [name, secret] : entries_) {
        // Both compared always, and every entry: no early way out that
        // timing could tell.
        const int match = static_cast<int>(Constant_Time_Equal(name, user)) &
                          static_cast<int>(Constant_Time_Equal(secret, password));
        allowed = allowed | (match != 0);
    }
    return allowed;
}

bool Users::Allows_Password(std::string_view password) const {
    bool allowed = false;
    for (const auto& entry : entries_)
        allowed = allowed | Constant_Time_Equal(entry.second, password);
    // The single | evaluates both sides, so a match does not skip the comparisons after it.
    return allowed;
}

}  // namespace ntrip
