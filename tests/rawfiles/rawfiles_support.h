// Helpers of the raw-file tests: the program's JSON lines split by kind, and
// the files of a recording folder.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace rawfiles_test {

struct Decoded {
    std::vector<std::string> records;  // everything but reports, as printed
    std::map<int, int> reports;        // count by catalogue number
    std::vector<nlohmann::json> report_lines;
    int Count(const std::string& type) const {
        int n = 0;
        for (const std::string& r : records) n += nlohmann::json::parse(r)["type"] == type;
        return n;
    }
};

inline Decoded Split(const std::string& out) {
    Decoded d;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["type"] == "report") {
            ++d.reports[j["number"].get<int>()];
            d.report_lines.push_back(j);
        } else {
            d.records.push_back(line);
        }
    }
    return d;
}

// Runs "ashtech decode --quiet --reports --format jsonl" with more arguments.
inline cli_run::Result Decode(const std::string& arguments, const std::string& tag) {
    return cli_run::Run("decode --quiet --reports --format jsonl " + arguments, tag);
}

// The files of a folder by name.
inline std::map<std::string, std::vector<unsigned char>> Files_In(
    const std::filesystem::path& dir) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] =
            test_support::Temp_Dir::Read(entry.path().string());
    return files;
}

// The path of the one file of a folder whose name starts with prefix.
inline std::string File_Starting(const std::filesystem::path& dir, char prefix) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string()[0] == prefix) return entry.path().string();
    return {};
}

inline bool Has_Report_Mentioning(const Decoded& d, int number, const std::string& text) {
    for (const nlohmann::json& j : d.report_lines)
        if (j["number"] == number && j["text"].get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace rawfiles_test
