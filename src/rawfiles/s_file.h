// The S file: the site information the operator entered at the receiver, as
// CRLF text. Blank and underscore fields are unset.
#pragma once

#include <optional>
#include <string>

namespace rawfiles {

struct Meteo {
    std::optional<double> antenna_height;                    // m
    std::optional<double> dry_temperature, wet_temperature;  // degrees C
    std::optional<double> humidity;                          // %
    std::optional<double> pressure;                          // mbar
};

struct Site_Information {
    std::string site;     // NAME
    std::string session;  // SES
    std::optional<int> week;
    std::optional<double> time;  // s of week
    std::string receiver_code, antenna_code, operator_code, code, type;
    Meteo before, after;
    std::string receiver_type;  // RECEIVER Type:
    std::string nav_version, channel_version, options;

    // The mean of the heights measured before and after the session.
    std::optional<double> Mean_Antenna_Height() const;
};

// Parses the text; nullopt when it is no site information.
std::optional<Site_Information> Parse_S_File(const std::string& text);

// The text of an S file for the site information, as the maker's download
// program writes it (CRLF lines, unset fields as underscores); Parse_S_File
// reads it back.
std::string S_File_Text(const Site_Information& info);

// Reads and parses a file; a file that does not parse is reported and gives nullopt.
std::optional<Site_Information> Read_S_File(const std::string& path);

}  // namespace rawfiles
