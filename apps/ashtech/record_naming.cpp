/*
 * Translates block numbers and user input into the satellite, signal and record names used in
 * output and filters. The functions keep no state, and a number or text outside the known ranges
 * gives an empty string. Names typed by the user and names made from block numbers have the same
 * two-digit form, so they can be compared as strings.
 */
#include "record_naming.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>

namespace record_naming {

// With the offset of 37 this accepts 38 to 61.
bool Is_Glonass_Sv(int sv) {
    return sv > GLONASS_SV_OFFSET && sv <= GLONASS_SV_OFFSET + 24;
}

// The three ranges do not overlap, and numbers between them, such as 35 or 100, give "". 122
// becomes 122 - 100 = 22, so "S22".
std::string Sat_Of_Sv(int sv) {
    if (sv >= 1 && sv <= 32) return fmt::format("G{:02d}", sv);
    if (Is_Glonass_Sv(sv)) return fmt::format("R{:02d}", sv - GLONASS_SV_OFFSET);
    if (sv >= 120 && sv <= 158) return fmt::format("S{:02d}", sv - 100);
    return "";
}

std::string Sat_Of_Glonass_Slot(int slot) {
    return slot >= 1 && slot <= 24 ? fmt::format("R{:02d}", slot) : "";
}

const char* Signal_Name(int obs_type, bool glonass) {
    switch (obs_type) {
        case 0:
            return "C1C";
        case 1:
            return glonass ? "C1P" : "C1W";
        case 2:
            return glonass ? "C2P" : "C2W";
        default:
            return "";
    }
}

std::string Canonical_Sat(const std::string& text) {
    // One letter and one or two more characters; "G005" is refused by its length.
    if (text.size() < 2 || text.size() > 3) return "";
    // toupper is undefined for negative values, which a plain char can hold, so it goes through
    // unsigned char.
    char system = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    int number = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
    // Parsing must use up the text: "G5x" stops at the x and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return "";
    if (system == 'G' && number >= 1 && number <= 32) return fmt::format("G{:02d}", number);
    if (system == 'R' && number >= 1 && number <= 24) return fmt::format("R{:02d}", number);
    if (system == 'S' && number >= 20 && number <= 58) return fmt::format("S{:02d}", number);
    return "";
}

const char* Record_Type(Block_Kind kind) {
    switch (kind) {
        case Block_Kind::Observation:
            return "obs";
        case Block_Kind::Position:
            return "pos";
        case Block_Kind::Almanac:
            return "alm";
        case Block_Kind::Ephemeris:
            return "eph";
        case Block_Kind::Glonass_Ephemeris:
            return "geph";
        case Block_Kind::Ionosphere:
            return "iono";
        case Block_Kind::Utc:
            return "utc";
        case Block_Kind::Voltage:
            return "voltage";
        case Block_Kind::Met_Tilt:
            return "met";
        case Block_Kind::Tilt:
            return "tilt";
        case Block_Kind::Weather:
            return "weather";
        case Block_Kind::Waas:
            return "waas";
    }
    // Reached by a value that matches none of the cases.
    return "other";
}

}  // namespace record_naming
