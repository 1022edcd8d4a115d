// What the caller tells the RINEX writer: the header's site and equipment
// fields, and how the files are cut, named and filled.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "observables/observables.h"

namespace rinex {

// Header fields the data cannot give. Empty texts: from the data (marker,
// receiver) or blank.
struct Header_Info {
    std::string marker_name;  // empty: the site of the first position record, else `site`
    std::string marker_number;
    std::string marker_type;  // RINEX 3 MARKER TYPE; empty: GEODETIC
    std::string observer, agency;
    std::string receiver_serial, receiver_type, receiver_firmware;
    std::string antenna_serial, antenna_type;
    std::optional<std::array<double, 3>> position;  // empty: mean of the position records
    double antenna_height = 0.0, antenna_east = 0.0, antenna_north = 0.0;
    std::vector<std::string> comments;
    std::string site;  // four characters for the file names; empty: from the data
};

enum class Nav_Mode { Separate, Mixed };

struct Options {
    int version = 2;  // 2 (2.11) or 3 (3.04)
    std::string directory = ".";
    int period_hours = 24;    // files per this many hours (1-24, or multiples of 24)
    double interval_s = 0.0;  // > 0: only epochs whose time is a multiple of it
    std::optional<double> from_gps_s, to_gps_s;  // time window [from, to)
    observables::Options observables;
    bool l1_from_p1 = false;
    Nav_Mode nav = Nav_Mode::Separate;
    std::string country = "XXX";
    // 'a' to 'x': the files hold one of the maker's sessions (see Short_Name).
    char session = 0;
    // One file per occupation of a mark instead of events within one file.
    bool split_occupations = false;
    std::string program = "ashtech";  // PGM field
    std::string run_by;
    std::time_t created = 0;  // the PGM / RUN BY / DATE time, UTC
    Header_Info header;
};

}  // namespace rinex
