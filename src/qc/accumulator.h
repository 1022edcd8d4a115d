// Collects a session as the decoder delivers it (observables epochs, the
// navigation records, the receiver's identification and the decoder's
// reports) and computes its quality figures at the end.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "observables/observables.h"
#include "platform/kernel/records.h"
#include "qc/broadcast_orbit.h"
#include "qc/chunked_store.h"
#include "qc/lock_count.h"
#include "qc/session_report.h"

namespace qc {

struct Options {
    double mask_deg = 10.0;
    std::optional<Ecef> position;  // the station's known position
    // From the site information, when the input has one.
    std::optional<double> antenna_height_m;
};

// What is kept of one satellite at one epoch: what the figures take of it.
struct Sample {
    uint32_t epoch = 0;                // index into the session's epochs
    float elevation = 0, azimuth = 0;  // as the receiver gives them
    float snr1 = 0, snr2 = 0;          // dB-Hz: S1 (C/A, else P1), S2
    // Bit per observables::Block.
    uint16_t has_code : 3 = 0, has_phase : 3 = 0, has_snr : 3 = 0;
    uint16_t lli : 3 = 0;            // loss of lock
    uint16_t counter_reset : 1 = 0;  // the receiver's lock (smoothing) count started again
    double code1 = 0, code2 = 0;     // m: P1 (else C/A), P2
    double phase1 = 0, phase2 = 0;   // cycles: C/A (else P1), L2
};

struct Kept_Epoch {
    double time = 0.0;  // GPS seconds
    double clock_offset_s = 0.0, clock_drift = 0.0;
    double x = 0, y = 0, z = 0;
    int clock_step_ms = 0;     // k: ms the conversion added to time tag, codes and clock
    int clock_stepped_ms = 0;  // whole ms the clock stepped at this epoch, as it moved
    uint32_t site = 0;         // the position record's site field, in Session_Data::sites
    bool clock_known = false;  // the record had a fix
    bool has_fix = false;      // the position is a solution (observables::Has_Fix)
};

using Samples = Chunked_Store<Sample>;

struct Session_Data {
    Chunked_Store<Kept_Epoch> epochs;
    std::vector<std::string> sites;  // every site field, once
    std::map<int, Samples> samples;  // by satellite key (System_Key)
    Broadcast_Orbits orbits;
    std::map<int, int> glonass_channels;  // slot -> frequency channel
    std::map<std::string, std::size_t> rejected;
    std::string site, model, board, firmware;
    bool dual = false;
};

// Satellite key: system letter x 1000 + number.
inline int System_Key(char system, int number) {
    return system * 1000 + number;
}

class Session_Accumulator {
  public:
    // raw, when given, is the epoch as received: its smoothing counts show
    // where the receiver restarted its lock on a signal.
    void Add_Epoch(const observables::Epoch& epoch, const Raw_Epoch* raw = nullptr);
    void Add_Gps_Ephemeris(const KeplerData& k) { data_.orbits.Add(k); }
    void Add_Glonass_Ephemeris(const GlonassEph& g) { data_.glonass_channels[g.slot] = g.k; }
    void Set_Identity(const std::string& model, const std::string& board,
                      const std::string& firmware);
    // Any thread.
    void Add_Report(int number);

    const Session_Data& Data() const { return data_; }
    Session_Report Finish(const Options& options) const;

  private:
    // A satellite's samples and the receiver's lock counts of its signals.
    struct Tracked {
        Samples* samples = nullptr;
        std::array<Lock_Count, 3> locks;
    };

    Tracked& Tracked_Of(int key, int svprn);
    void Index_Records(const Raw_Epoch& raw);
    bool Counter_Restarted(Tracked& tracked, const Raw_Epoch& raw, int svprn);
    uint32_t Site_Index(const std::string& site);

    Session_Data data_;
    std::map<int, Tracked> tracked_;  // by satellite key
    // The satellite last seen under each number as sent, and this epoch's
    // first record of each number (-1: none).
    std::array<std::pair<int, Tracked*>, 256> by_svprn_{};
    std::array<int8_t, 256> first_record_{};
    mutable std::mutex reports_mutex_;
    std::map<int, std::size_t> reports_;
};

}  // namespace qc
