/*
 * Builds short and long RINEX file names from a site, a start time, a period and a session letter.
 * Both take the date from Civil_Of and the site from Site_Of_Name, and differ in letter case and
 * in how they show the session.
 */
#include "rinex/file_names.h"

#include <cctype>
#include <cmath>

#include "rinex/calendar.h"
#include "rinex/fixed_fields.h"

namespace rinex {

namespace {

std::string Number(long long v, int width) {
    std::string s(width, ' ');
    fields::Int_Zero(s.data(), v, width);
    return s;
}

std::string Period_Field(int hours) {
    // Whole days only: 24 gives "01D", while 36 stays "36H".
    if (hours >= 24 && hours % 24 == 0) return Number(hours / 24, 2) + "D";
    return Number(hours, 2) + "H";
}

std::string Frequency_Field(double interval_s) {
    // Written as a negation so that NaN also ends here.
    if (!(interval_s > 0.0)) return "00U";
    const long long ms = std::llround(interval_s * 1000.0);
    if (ms < 1000) return Number(std::llround(1000.0 / ms), 2) + "Z";
    // The first unit that fits in two digits wins: 30 s is "30S" and 120 s "02M", but 100 s is no
    // whole minute and gives "00U".
    const long long s = ms / 1000;
    if (s < 100) return Number(s, 2) + "S";
    if (s % 60 == 0 && s / 60 < 100) return Number(s / 60, 2) + "M";
    if (s % 3600 == 0 && s / 3600 < 100) return Number(s / 3600, 2) + "H";
    return "00U";
}

}  // namespace

std::string Site_Of_Name(const std::string& site) {
    std::string s;
    for (char c : site) {
        if (s.size() == 4) break;
        // isalnum is undefined for negative char values, and the test below 128 keeps out letters
        // of other locales.
        const auto u = static_cast<unsigned char>(c);
        s += u < 128 && std::isalnum(u) ? c : '_';
    }
    while (s.size() < 4) s += '_';
    return s;
}

namespace {

bool Is_Session(char session) {
    return session >= 'a' && session <= 'x';
}

// The file sequence character of a day's session: '0' for the first, then
// '1' to '9'; an eleventh session on keeps its letter (k to x).
char Sequence_Of(char session) {
    const int n = session - 'a';
    return n < 10 ? static_cast<char>('0' + n) : session;
}

}  // namespace

std::string Short_Name(const std::string& site, int64_t start_gps_s, int period_hours, char type,
                       char session) {
    const Civil_Time t = Civil_Of(start_gps_s);
    std::string name;
    for (char c : Site_Of_Name(site)) name += static_cast<char>(std::tolower(c));
    name += Number(t.day_of_year, 3);
    // Daily files show the session, shorter ones the start hour as a letter: hour 13 is 'n'.
    if (period_hours >= 24)
        name += Is_Session(session) ? Sequence_Of(session) : '0';
    else
        name += static_cast<char>('a' + t.hour);
    name += '.';
    name += Number(t.year % 100, 2);
    name += type;
    return name;
}

std::string Long_Name(const std::string& site, const std::string& country, int64_t start_gps_s,
                      int period_hours, double interval_s, const char* content, char session) {
    Civil_Time t = Civil_Of(start_gps_s);
    // The session letter stands in for the hour, so a day's sessions get different names: 'c'
    // gives 0200.
    if (period_hours >= 24 && Is_Session(session)) {
        t.hour = session - 'a';
        t.minute = 0;
    }
    std::string name;
    for (char c : Site_Of_Name(site)) name += static_cast<char>(std::toupper(c));
    name += "00";
    std::string code;
    for (char c : country) {
        if (code.size() == 3) break;
        if (std::isalpha(static_cast<unsigned char>(c)))
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Fewer than three letters give "XXX"; letters after the third are dropped.
    name += code.size() == 3 ? code : "XXX";
    name += "_R_" + Number(t.year, 4) + Number(t.day_of_year, 3) + Number(t.hour, 2) +
            Number(t.minute, 2) + "_" + Period_Field(period_hours) + "_";
    // The sampling field is written only for content whose second letter is O; content must not be
    // empty.
    if (content[1] == 'O') name += Frequency_Field(interval_s) + "_";
    name += content;
    name += ".rnx";
    return name;
}

}  // namespace rinex
