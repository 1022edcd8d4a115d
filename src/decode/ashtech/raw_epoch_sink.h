// The decoder's narrow outlet for what the maker's raw files hold: each
// epoch as the position message closes it (the position record and the raw
// observation records exactly as received), and the navigation records at
// the moment the decoder accepts them.
//
// Consumers (the B/E recorder, the RINEX writer, the quality checks) see one
// and the same data whether it comes from a live receiver, a recorded stream
// or the maker's files read back. The calls come on the thread that runs the
// decoder's stream reader, in stream order; a sink that is read from another
// thread does its own locking.
#pragma once

#include <string>

#include "decode/ashtech/raw_records.h"
#include "platform/kernel/records.h"

// One epoch as the position message closes it.
struct Raw_Epoch {
    int week = 0;              // GPS week of the epoch (resolved, full)
    double gps_seconds = 0.0;  // week x 604800 + position.tow
    const PBN_RECORD* position = nullptr;
    const RAWDATA* records = nullptr;  // position->raw_count of them (at most 24)
    int count = 0;                     // records that follow, as stored
    int blocks = 3;                    // signal blocks per record: 1 (C/A) or 3 (C/A, L1, L2)
    int receiver_number = 0;           // the dialog id of the model (20, 25, 30, 31, 35, 40)
};

// The receiver's identification as the B header carries it.
struct Raw_Identity {
    char model[11] = {};               // "Z-XII3", "GG24", ...
    char board[11] = {};               // board text, may be empty
    char firmware[11] = {};            // firmware text
    int blocks = 3;                    // signal blocks per satellite
    bool raw_signal_strength = false;  // signal counts are already dB-Hz
};

// The receiver's name in every output (RINEX header, quality report), as
// the IGS receiver table spells it: "ASHTECH Z-XII3", "ASHTECH GG24C", from
// the model text of the identification ("Z-XII3", "G2-XII").
inline std::string Receiver_Name(const std::string& model) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Z-XVIII", "ASHTECH Z18"}, {"G2-XII", "ASHTECH GG24C"}, {"UZ-12", "ASHTECH UZ-12"}};
    if (model.empty()) return "";
    for (const auto& [from, to] : NAMES)
        if (model == from) return to;
    return "ASHTECH " + model;
}

class Raw_Epoch_Sink {
  public:
    virtual ~Raw_Epoch_Sink() = default;
    // An epoch closed by its position message.
    virtual void Raw_Epoch_Closed(const Raw_Epoch& epoch) = 0;
    // The identification reply (or a B header read back).
    virtual void Raw_Identification(const Raw_Identity&) {}
    // Navigation records as the decoder accepts them (the records its
    // servers deliver to the host).
    virtual void Raw_Gps_Ephemeris(const KeplerData&) {}
    virtual void Raw_Glonass_Ephemeris(const GlonassEph&) {}
    // The frequency number of a GLONASS slot as an accepted almanac gives it.
    virtual void Raw_Glonass_Almanac_Channel(int /*slot*/, int /*channel*/) {}
    virtual void Raw_Ionosphere(const IONOT&) {}
    virtual void Raw_Utc(const UTCT&) {}
};
