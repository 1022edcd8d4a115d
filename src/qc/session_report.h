// Every figure of a session's quality check, as the writers (text, JSON,
// pictures) take them.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qc {

constexpr int ELEVATION_BINS = 9;  // 0-10, 10-20, ... 80-90 degrees

struct Gap {
    double start = 0.0;  // GPS seconds of the last epoch before the gap
    double length_s = 0.0;
};

struct Mean_Sigma {
    std::size_t count = 0;
    double mean = 0.0, sigma = 0.0;
};

struct Rms_Figure {
    std::size_t count = 0;
    double rms = 0.0;
};

struct Slip {
    double time = 0.0;   // GPS seconds
    std::string method;  // "lli", "mw", "gf", "cmc"
};

// One signal block of a satellite: epochs with a value above the mask.
struct Signal_Count {
    std::size_t code = 0, phase = 0;
    double ratio = 0.0;  // phase epochs over the epochs above the mask
};

// A point of a satellite's track, for the pictures.
struct Track_Point {
    double time = 0.0;
    float elevation = 0, azimuth = 0;
    float snr = -1;  // S1, dB-Hz; negative: none
    bool slip = false;
};

struct Multipath_Point {
    double time = 0.0;
    float mp1 = 0, mp2 = 0;
};

struct Satellite_Report {
    std::string name;  // "G05", "R12", "S33"
    char system = 'G';
    int number = 0;
    bool elevation_from_ephemeris = false;
    std::size_t epochs = 0;                       // epochs with any value
    std::size_t expected = 0;                     // epochs above the mask
    std::size_t have = 0;                         // epochs above the mask with L1 phase
    std::size_t below_mask = 0;                   // epochs tracked below the mask
    std::map<std::string, Signal_Count> signals;  // "CA", "P1", "P2"
    std::vector<Slip> slips;
    Rms_Figure mp1, mp2;
    std::array<Rms_Figure, ELEVATION_BINS> mp1_by_elevation{}, mp2_by_elevation{};
    Mean_Sigma s1, s2;
    std::vector<Track_Point> track;                  // thinned for the pictures
    std::vector<Multipath_Point> multipath;          // thinned for the pictures
    std::vector<std::pair<double, double>> tracked;  // spans of tracking, GPS seconds

    // Have over expected in percent; none for a satellite below the mask throughout.
    std::optional<double> Percent() const {
        if (!expected) return std::nullopt;
        return 100.0 * static_cast<double>(have) / static_cast<double>(expected);
    }
};

struct Clock_Report {
    double offset_first_s = 0.0, offset_last_s = 0.0;
    double drift = 0.0;  // fitted, s/s
    double drift_reported_mean = 0.0;
    std::vector<double> step_times;  // 1-ms steps, GPS seconds
    std::vector<int> step_ms;
};

// A stretch of epochs under one site field: a mark the receiver stood on,
// or "????" while its antenna moved.
struct Occupation {
    std::string site;
    bool moving = false;
    double first = 0.0, last = 0.0;  // GPS seconds
    std::size_t epochs = 0, fixes = 0;
    double x = 0, y = 0, z = 0;  // mean of the fixes, m (when fixes > 0)
};

struct Position_Report {
    std::size_t count = 0;
    double x = 0, y = 0, z = 0;  // mean, m
    double lat_deg = 0, lon_deg = 0, height_m = 0;
    double sigma_north = 0, sigma_east = 0, sigma_up = 0;
    std::optional<double> distance_from_given;     // m, with --position
    std::vector<std::pair<float, float>> scatter;  // north, east offsets, thinned
    std::vector<Occupation> occupations;           // in time order
};

struct Session_Report {
    // Header.
    std::string site, receiver, board, firmware;
    std::optional<double> antenna_height_m;
    double mask_deg = 10.0;
    bool dual = false;
    bool ephemerides = false;  // elevations from broadcast ephemerides
    // Span.
    double first = 0.0, last = 0.0, interval = 0.0;
    std::size_t epochs_expected = 0, epochs_present = 0;
    std::vector<Gap> gaps;
    // Totals above the mask.
    std::size_t observations_expected = 0, observations_have = 0, slips = 0;
    Rms_Figure mp1, mp2;
    std::array<Rms_Figure, ELEVATION_BINS> mp1_by_elevation{}, mp2_by_elevation{};
    std::array<Mean_Sigma, ELEVATION_BINS> s1_by_elevation{}, s2_by_elevation{};
    std::map<std::string, std::size_t> rejected;  // values blanked, by reason
    std::vector<Satellite_Report> satellites;
    Clock_Report clock;
    Position_Report position;
    std::map<int, std::size_t> reports;  // decoder reports by number

    double Percent() const {
        return observations_expected ? 100.0 * observations_have / observations_expected : 0.0;
    }
    // Observations per slip; the observations themselves without a slip.
    std::size_t Observations_Per_Slip() const {
        return slips ? observations_have / slips : observations_have;
    }
};

}  // namespace qc
