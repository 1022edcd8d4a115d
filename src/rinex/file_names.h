// RINEX file names: 2.11 short names (ssssdddf.yyt) and 3.04 long names
// (SSSS00CCC_R_YYYYDDDHHMM_PPU_FFU_TT.rnx).
#pragma once

#include <cstdint>
#include <string>

namespace rinex {

// The site as four file-name characters: letters and digits kept, anything
// else '_', padded with '_'.
std::string Site_Of_Name(const std::string& site);

// type: 'o', 'n' or 'g'. Daily files (period 24 h or more) get sequence
// character '0', hourly ones the letter of their hour (a-x). session ('a' to
// 'x' for the maker's session letters A to X, 0 for none): a daily file that
// holds a day's session gets its sequence number, '0' for the first session,
// '1', '2' ... for later ones, and the long name the hour of that letter, so
// that two sessions of one day never share a name.
std::string Short_Name(const std::string& site, int64_t start_gps_s, int period_hours, char type,
                       char session = 0);
// content: "MO", "GO", "RO" (observations; interval_s 0 when unknown) or
// "GN", "RN", "MN" (navigation, no frequency field).
std::string Long_Name(const std::string& site, const std::string& country, int64_t start_gps_s,
                      int period_hours, double interval_s, const char* content, char session = 0);

}  // namespace rinex
