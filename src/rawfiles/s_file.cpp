/*
 * Reads and writes site information as lines of words. Parse_S_File splits each line at blanks and
 * picks values by word index or by the key before them, so a field's column on the line does not
 * matter but its place among the words does. S_File_Text therefore fills each unset field with
 * underscores, which the reading side turns back into empty values. Read_S_File adds the file
 * access and the reports around the parser.
 */
#include "rawfiles/s_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Unset(const std::string& w) {
    // "____" is unset, while "A_1" is a value.
    return w.empty() || w.find_first_not_of('_') == std::string::npos;
}

std::string Text(const std::vector<std::string>& w, size_t i) {
    return i < w.size() && !Unset(w[i]) ? w[i] : std::string();
}

std::optional<double> Number(const std::vector<std::string>& w, size_t i) {
    // An index past the end is the same as an unset field, so short lines need no check by the
    // caller.
    if (i >= w.size() || Unset(w[i])) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const double v = std::strtod(w[i].c_str(), &end);
    // The whole word has to be a number: "12.5" is taken, "12.5m" is not.
    if (end == w[i].c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

Meteo Meteo_Of(const std::vector<std::string>& w) {
    // Word 0 is the label. The order is that of the fields of Meteo and must match what Meteo_Line
    // writes.
    return {Number(w, 1), Number(w, 2), Number(w, 3), Number(w, 4), Number(w, 5)};
}

// The value after "key:" in the words of a line.
std::string After(const std::vector<std::string>& w, const std::string& key) {
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == key) return Text(w, i + 1);
    return {};
}

}  // namespace

std::optional<double> Site_Information::Mean_Antenna_Height() const {
    if (before.antenna_height && after.antenna_height)
        return (*before.antenna_height + *after.antenna_height) / 2.0;
    // With one height only, that one stands for the mean; with neither, the result is empty.
    return before.antenna_height ? before.antenna_height : after.antenna_height;
}

std::optional<Site_Information> Parse_S_File(const std::string& text) {
    if (text.find("SITE INFORMATION") == std::string::npos) return std::nullopt;
    std::istringstream in(text);
    Site_Information info;
    bool names = false, values = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "NAME") {
            names = true;
        } else if (names && !values) {
            // The first line with words after the NAME heading holds the values. It is tested
            // before the labels below, so a site called AFTER is still read as a site.
            values = true;
            // The words up to the session are required; those from index 5 on may be absent. Words
            // 1 and 7, WORDS and MMDD, are not kept.
            if (w.size() < 5) return std::nullopt;
            info.site = Text(w, 0);
            const std::optional<double> week = Number(w, 2);
            // The range is checked before the cast, which keeps the cast defined; a NaN fails the
            // test too. A week of 70000 is left unset and the rest of the line still counts.
            if (week && *week >= 0 && *week < 65536) info.week = static_cast<int>(*week);
            info.time = Number(w, 3);
            info.session = Text(w, 4);
            info.receiver_code = Text(w, 5);
            info.antenna_code = Text(w, 6);
            info.operator_code = Text(w, 8);
            info.code = Text(w, 9);
            info.type = Text(w, 10);
        } else if (w[0] == "BEFORE") {
            info.before = Meteo_Of(w);
        } else if (w[0] == "AFTER") {
            info.after = Meteo_Of(w);
        } else if (w[0] == "RECEIVER") {
            info.receiver_type = After(w, "Type:");
            info.nav_version = After(w, "Nav:");
            info.channel_version = After(w, "Channel:");
            info.options = After(w, "Options:");
        }
    }
    if (!values) return std::nullopt;
    return info;
}

namespace {

// A field of the S file: the text, or underscores when it is unset; no
// blanks inside, which would split it.
std::string Field(const std::string& text, size_t width) {
    // width serves unset fields only; a longer text is not cut.
    if (text.empty()) return std::string(width, '_');
    std::string out = text;
    for (char& c : out)
        if (c == ' ' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return out;
}

std::string Fixed(const std::optional<double>& v, int decimals, size_t width) {
    if (!v) return std::string(width, '_');
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, *v);
    return text;
}

std::string Meteo_Line(const char* label, const Meteo& m) {
    char line[128];
    // The strings made by Fixed live until the end of this statement, so their c_str() pointers
    // hold for the call.
    std::snprintf(line, sizeof line, "%-7s %s  %5s %5s  %8s  %8s\r\n", label,
                  Fixed(m.antenna_height, 4, 6).c_str(), Fixed(m.dry_temperature, 0, 3).c_str(),
                  Fixed(m.wet_temperature, 0, 3).c_str(), Fixed(m.humidity, 0, 3).c_str(),
                  Fixed(m.pressure, 1, 6).c_str());
    return line;
}

}  // namespace

std::string S_File_Text(const Site_Information& info) {
    char values[160];
    // WORDS and MMDD are written as underscores to keep the later fields at the indexes
    // Parse_S_File uses. The time is rounded to whole seconds: 1234.6 is read back as 1235.
    std::snprintf(values, sizeof values, "%-4s  %6s  %4s  %6s    %s  %s %s %s %s %s  %s\r\n",
                  Field(info.site, 4).c_str(), "______",
                  info.week ? std::to_string(*info.week).c_str() : "____",
                  Fixed(info.time, 0, 6).c_str(), Field(info.session, 1).c_str(),
                  Field(info.receiver_code, 3).c_str(), Field(info.antenna_code, 3).c_str(), "____",
                  Field(info.operator_code, 3).c_str(), Field(info.code, 13).c_str(),
                  Field(info.type, 8).c_str());
    // Parse_S_File needs this title to accept the text, and NAME as the first word of the next
    // line to find the values.
    std::string text = "************ SITE INFORMATION *********************************\r\n";
    text += "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n";
    text += values;
    text += "\r\n          HI   T-DRY T-WET  HUMIDITY  PRESSURE\r\n";
    text += Meteo_Line("BEFORE", info.before) + Meteo_Line("AFTER", info.after);
    // Each key needs a blank after its colon, because After compares whole words.
    text += "\r\nRECEIVER Type:   " + Field(info.receiver_type, 4) +
            " Nav: " + Field(info.nav_version, 4) + "  Channel: " + Field(info.channel_version, 4) +
            "  Options: " + Field(info.options, 3) + "\r\n";
    text += "***************************************************************\r\n";
    return text;
}

std::optional<Site_Information> Read_S_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                      CST(FILE_UNREADABLE, path, std::strerror(errno)));
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // Site information is short; a file larger than this is something else.
    while (in && text.size() < (1u << 16)) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and fails the stream, but gcount still gives its
        // bytes, so they are appended before the loop tests in again. At most 16 blocks of 4096
        // bytes are read.
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    std::optional<Site_Information> info = Parse_S_File(text);
    if (!info) Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(S_NOT_PARSED, path));
    return info;
}

}  // namespace rawfiles
