// A small reader of the RINEX files the writer makes (2.11 and 3.04
// observation and navigation files), written from the format's description
// for the tests: it reads fields by their columns and knows nothing of the
// writer's code.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rinex_reader {

// Strips spaces only, so a stray tab or carriage return stays visible to the tests; a blank field
// gives an empty string.
inline std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
// Columns count from 0, one less than in the format's description. A line that ends early gives a
// shorter or empty field, where substr alone would throw for a start beyond the end.
inline std::string Cols(const std::string& line, size_t from, size_t n) {
    return from >= line.size() ? std::string() : line.substr(from, n);
}
// Takes a copy because it rewrites the exponent letter: strtod does not know the Fortran D, and
// would read 1.1176D-08 as 1.1176. A blank field gives 0.0, so callers that must tell blank from
// zero test the text first.
inline double Number(std::string s) {
    for (char& c : s)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(s.c_str(), nullptr);
}

struct Value {
    bool present = false;
    double value = 0.0;
    int lli = 0, ssi = 0;  // 0 for blank
};

// The values stand in the order of the system's type list, blanks included, so Obs_File::Index
// gives the position to look up here.
struct Satellite {
    std::string id;  // "G05"
    std::vector<Value> values;
};

// With a flag of 2 or more only the time, the flag and header_lines are filled; satellites stays
// empty.
struct Epoch {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    int flag = 0;
    double clock = 0.0;
    std::vector<Satellite> satellites;
    std::vector<std::string> header_lines;  // of an event
};

// A multimap, because labels such as the observation types repeat. Lines with equal labels keep
// the order they were inserted in, which the 2.11 type list relies on.
struct Header {
    double version = 0.0;
    std::multimap<std::string, std::string> lines;  // label -> the 60 columns
    std::string First(const std::string& label) const {
        auto it = lines.find(label);
        // The marker cannot pass for a blank line's content, so a comparison against a missing
        // label fails legibly.
        return it == lines.end() ? std::string("<missing>") : it->second;
    }
    // Whether a line of the label holds the text.
    bool Has(const std::string& label, const std::string& text) const {
        auto [from, to] = lines.equal_range(label);
        for (auto it = from; it != to; ++it)
            if (it->second.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& label) const { return static_cast<int>(lines.count(label)); }
};

struct Obs_File {
    Header header;
    std::map<char, std::vector<std::string>> types;  // per system; ' ' for 2.11
    std::vector<Epoch> epochs;
    // Uses the system's own list if there is one, else the shared 2.11 list under the blank key.
    // Returns -1 for an unlisted type, so check it before indexing a satellite's values.
    int Index(char system, const std::string& type) const {
        auto it = types.find(types.count(system) ? system : ' ');
        if (it == types.end()) return -1;
        for (size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i] == type) return static_cast<int>(i);
        return -1;
    }
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Returns the index of the first line after the header, where the callers start on the body, or
// the number of lines if the header never ends.
inline size_t Read_Header(const std::vector<std::string>& lines, Header& h) {
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string label = Trim(Cols(lines[i], 60, 20));
        h.lines.emplace(label, Cols(lines[i], 0, 60));
        if (label == "RINEX VERSION / TYPE") h.version = Number(Cols(lines[i], 0, 9));
        if (label == "END OF HEADER") return i + 1;
    }
    return i;
}

// The field is 14 columns of number, then one digit each for loss of lock and strength. A blank
// number returns at once as not present, so digits beside it are not read.
inline Value Read_Value(const std::string& line, size_t at) {
    Value v;
    const std::string field = Cols(line, at, 14);
    if (Trim(field).empty()) return v;
    v.present = true;
    v.value = Number(field);
    const std::string flags = Cols(line, at + 14, 2);
    if (flags.size() > 0 && flags[0] != ' ') v.lli = flags[0] - '0';
    if (flags.size() > 1 && flags[1] != ' ') v.ssi = flags[1] - '0';
    return v;
}

inline Obs_File Read_Obs(const std::string& text) {
    Obs_File f;
    const auto lines = Lines(text);
    size_t i = Read_Header(lines, f.header);
    const bool v2 = f.header.version < 3.0;
    // Types.
    char system = ' ';
    int expected = 0;
    for (const auto& [label, content] : f.header.lines) {
        if (v2 && label == "# / TYPES OF OBSERV") {
            std::istringstream in(content);
            int n;
            // The count stands only on the first line of the list. Continuation lines leave those
            // six columns blank, and reading a number there would fail on the first type and end
            // the list.
            if (Trim(Cols(content, 0, 6)).size()) in >> n;
            std::string t;
            while (in >> t) f.types[' '].push_back(t);
        }
    }
    // Version 3 types are read from the lines themselves, not the map: a continuation line has a
    // blank system letter and belongs to the system named last before it.
    if (!v2) {
        for (size_t k = 0; k < i; ++k) {
            if (Trim(Cols(lines[k], 60, 20)) != "SYS / # / OBS TYPES") continue;
            if (lines[k][0] != ' ') {
                system = lines[k][0];
                expected = std::atoi(Cols(lines[k], 3, 3).c_str());
            }
            // Three-character codes stand every four columns from 7 to 55, 13 to a line. Stopping
            // at the declared count keeps blank slots out: with 15 types the second line adds two.
            for (size_t c = 7; c + 3 <= 60 && static_cast<int>(f.types[system].size()) < expected;
                 c += 4)
                f.types[system].push_back(Cols(lines[k], c, 3));
        }
    }
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (Trim(line).empty()) continue;
        Epoch e;
        int count = 0;
        if (v2) {
            // Two-digit years from 80 on belong to the 1900s: 07 gives 2007, 99 gives 2000 + 99 -
            // 100 = 1999.
            e.year = 2000 + std::atoi(Cols(line, 1, 2).c_str()) -
                     (std::atoi(Cols(line, 1, 2).c_str()) >= 80 ? 100 : 0);
            e.month = std::atoi(Cols(line, 4, 2).c_str());
            e.day = std::atoi(Cols(line, 7, 2).c_str());
            e.hour = std::atoi(Cols(line, 10, 2).c_str());
            e.minute = std::atoi(Cols(line, 13, 2).c_str());
            e.second = Number(Cols(line, 15, 11));
            e.flag = std::atoi(Cols(line, 28, 1).c_str());
            count = std::atoi(Cols(line, 29, 3).c_str());
            // For these flags the count is of the lines that follow, not of satellites, so they
            // are taken whole and never parsed as observations.
            if (e.flag >= 2) {
                for (int k = 0; k < count && i < lines.size(); ++k)
                    e.header_lines.push_back(lines[i++]);
                f.epochs.push_back(e);
                continue;
            }
            e.clock = Number(Cols(line, 68, 12));
            std::vector<std::string> ids;
            std::string current = line;
            for (int k = 0; k < count; ++k) {
                // An epoch line holds 12 satellites; the 13th (k = 12) starts a continuation line,
                // again at column 32. All the ids must be read before the first observation line.
                if (k > 0 && k % 12 == 0) current = lines[i++];
                ids.push_back(Cols(current, 32 + 3 * (k % 12), 3));
            }
            const size_t n_types = f.types[' '].size();
            for (const auto& id : ids) {
                Satellite s;
                s.id = id;
                std::string obs_line;
                for (size_t t = 0; t < n_types; ++t) {
                    // Five values to a line, so t = 7 is on the second line at column 32. A line
                    // is consumed even if it is blank, since an absent value still has its place.
                    if (t % 5 == 0) obs_line = lines[i++];
                    s.values.push_back(Read_Value(obs_line, 16 * (t % 5)));
                }
                e.satellites.push_back(s);
            }
        } else {
            e.year = std::atoi(Cols(line, 2, 4).c_str());
            e.month = std::atoi(Cols(line, 7, 2).c_str());
            e.day = std::atoi(Cols(line, 10, 2).c_str());
            e.hour = std::atoi(Cols(line, 13, 2).c_str());
            e.minute = std::atoi(Cols(line, 16, 2).c_str());
            e.second = Number(Cols(line, 18, 11));
            e.flag = std::atoi(Cols(line, 31, 1).c_str());
            count = std::atoi(Cols(line, 32, 3).c_str());
            if (e.flag >= 2) {
                for (int k = 0; k < count && i < lines.size(); ++k)
                    e.header_lines.push_back(lines[i++]);
                f.epochs.push_back(e);
                continue;
            }
            e.clock = Number(Cols(line, 41, 15));
            for (int k = 0; k < count; ++k) {
                const std::string& sat_line = lines[i++];
                Satellite s;
                s.id = Cols(sat_line, 0, 3);
                // Version 3 keeps a satellite on one line, and the letter of its id picks the type
                // list. A system the header did not declare gets an empty list and so no values.
                const size_t n_types = f.types[s.id[0]].size();
                for (size_t t = 0; t < n_types; ++t)
                    s.values.push_back(Read_Value(sat_line, 3 + 16 * t));
                e.satellites.push_back(s);
            }
        }
        f.epochs.push_back(e);
    }
    return f;
}

// A navigation record: the satellite, its epoch and every number in order.
struct Nav_Record {
    std::string id;  // "G05" / "R03" (2.11: the system of the file and the number)
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    std::vector<double> values;
};

struct Nav_File {
    Header header;
    std::vector<Nav_Record> records;
};

inline Nav_File Read_Nav(const std::string& text) {
    Nav_File f;
    const auto lines = Lines(text);
    size_t i = Read_Header(lines, f.header);
    const bool v2 = f.header.version < 3.0;
    const std::string type = f.header.First("RINEX VERSION / TYPE");
    // In 2.11 the letter G in this column marks a GLONASS navigation file, while GPS files carry
    // N; the records themselves hold only a satellite number.
    const char v2_system = Cols(type, 20, 1) == "G" ? 'R' : 'G';
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (Trim(line).empty()) {
            ++i;
            continue;
        }
        Nav_Record r;
        size_t first;
        char system;
        if (v2) {
            system = v2_system;
            const int n = std::atoi(Cols(line, 0, 2).c_str());
            r.id = std::string(1, system) + (n < 10 ? "0" : "") + std::to_string(n);
            const int yy = std::atoi(Cols(line, 3, 2).c_str());
            r.year = yy >= 80 ? 1900 + yy : 2000 + yy;
            r.month = std::atoi(Cols(line, 6, 2).c_str());
            r.day = std::atoi(Cols(line, 9, 2).c_str());
            r.hour = std::atoi(Cols(line, 12, 2).c_str());
            r.minute = std::atoi(Cols(line, 15, 2).c_str());
            r.second = Number(Cols(line, 17, 5));
            // Where the first of the three numbers after the epoch begins; version 3 lines are one
            // column further right.
            first = 22;
        } else {
            r.id = Cols(line, 0, 3);
            system = r.id[0];
            r.year = std::atoi(Cols(line, 4, 4).c_str());
            r.month = std::atoi(Cols(line, 9, 2).c_str());
            r.day = std::atoi(Cols(line, 12, 2).c_str());
            r.hour = std::atoi(Cols(line, 15, 2).c_str());
            r.minute = std::atoi(Cols(line, 18, 2).c_str());
            r.second = std::atoi(Cols(line, 21, 2).c_str());
            first = 23;
        }
        // GLONASS records have three lines after the first, the others seven, which makes 3 + 3 *
        // 4 = 15 or 3 + 7 * 4 = 31 values.
        const int orbit_lines = system == 'R' ? 3 : 7;
        for (size_t c = first; c + 19 <= first + 57; c += 19)
            r.values.push_back(Number(Cols(line, c, 19)));
        ++i;
        // Four 19-column fields to a line. A blank or cut-off one is stored as 0.0 so that later
        // values keep their index: field j of line k, both from 0, is values[3 + 4 * k + j].
        for (int k = 0; k < orbit_lines && i < lines.size(); ++k, ++i)
            for (size_t c = v2 ? 3 : 4; c < (v2 ? 3u : 4u) + 76; c += 19)
                if (!Trim(Cols(lines[i], c, 19)).empty())
                    r.values.push_back(Number(Cols(lines[i], c, 19)));
                else
                    r.values.push_back(0.0);
        f.records.push_back(r);
    }
    return f;
}

}  // namespace rinex_reader
