// Time order of JSON-lines records: the "date" of every timed record (a
// fixed-width calendar text, so that text order is time order) is no earlier
// than the one before it.
#pragma once

#include <sstream>
#include <string>

namespace test_support {

// "" when in order, else the first record earlier than the one before it,
// with that one.
inline std::string First_Record_Out_Of_Time_Order(const std::string& json_lines) {
    const std::string key = "\"date\":\"";
    std::istringstream in(json_lines);
    std::string line, last_line, last_date;
    while (std::getline(in, line)) {
        const auto at = line.find(key);
        if (at == std::string::npos) continue;
        const std::string date =
            line.substr(at + key.size(), line.find('"', at + key.size()) - (at + key.size()));
        if (date < last_date) return line.substr(0, 160) + "\n  after\n" + last_line.substr(0, 160);
        last_date = date;
        last_line = line;
    }
    return "";
}

}  // namespace test_support
