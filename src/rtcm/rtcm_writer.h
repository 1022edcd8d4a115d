// The RTCM 3 writer: a raw-epoch sink that turns the decoder's epochs and
// navigation records into RTCM 3 frames, handed on one block per epoch.
//
// GLONASS phase needs the satellite's frequency number, which comes with
// its ephemeris or the almanac; a receiver sends those after its first
// epochs. Until the first epoch is written, epochs whose GLONASS satellites
// have no frequency number yet are held back (at most MAX_HELD_EPOCHS of
// them) and written once the numbers are known; later, such a satellite goes
// out with the frequency number "unknown" and without phase.
//
// A block holds, in this order: the ephemerides accepted since the epoch
// before (1019, 1020), the station messages when due (1005/1006, 1033,
// 1230), every ephemeris again when its interval is due, and the epoch's
// observations (MSM4 or MSM7, or the legacy 1004/1012). The epochs go
// through the observables converter as for RINEX, so the clock repair,
// blanked values and loss-of-lock flags are the same.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "decode/ashtech/raw_epoch_sink.h"
#include "observables/observables.h"
#include "rtcm/observation_cells.h"
#include "rtcm/station_messages.h"

namespace rtcm {

struct Options {
    int msm = 4;          // 4 or 7
    bool legacy = false;  // 1004 and 1012 instead of MSM
    int station_id = 0;   // 0 to 4095
    observables::Options observables;
    std::optional<std::array<double, 3>> position;  // empty: mean of the receiver's positions
    std::optional<double> antenna_height_m;         // 1006 when given, else 1005
    std::string antenna, antenna_serial, receiver_serial;
    std::array<double, 4> glonass_biases{};       // m: L1 C/A, L1 P, L2 C/A, L2 P
    double eph_interval_s = 60.0;                 // every ephemeris again after this
    double station_interval_s = 10.0;             // station messages again after this
    std::optional<int64_t> from_gps_s, to_gps_s;  // time window [from, to)
    double interval_s = 0.0;                      // > 0: only epochs whose time is a multiple of it
};

// Where the frames go.
class Block_Output {
  public:
    virtual ~Block_Output() = default;
    // The frames of one epoch (gps_seconds its time), or of the navigation
    // records after the last epoch (gps_seconds then 0).
    virtual void Rtcm_Block(const uint8_t* data, size_t size, double gps_seconds) = 0;
};

class Writer : public Raw_Epoch_Sink {
  public:
    Writer(Options options, Block_Output& output);

    void Raw_Epoch_Closed(const Raw_Epoch& epoch) override;
    void Raw_Identification(const Raw_Identity& identity) override;
    void Raw_Gps_Ephemeris(const KeplerData& eph) override;
    void Raw_Glonass_Ephemeris(const GlonassEph& eph) override;
    void Raw_Glonass_Almanac_Channel(int slot, int channel) override;
    void Raw_Utc(const UTCT& utc) override;

    // Hands on the navigation frames that came after the last epoch.
    void Finish();

    int Epochs_Written() const;
    int Epochs_Received() const;
    // Epochs whose GLONASS satellites were left out: leap seconds unknown.
    int Glonass_Epochs_Without_Leap_Seconds() const;

    // Epochs that were held back at the start until their GLONASS
    // satellites' frequency numbers came.
    static constexpr size_t MAX_HELD_EPOCHS = 30;

  private:
    // A copy of an epoch held back, with what its pointers point to.
    struct Held_Epoch {
        Raw_Epoch epoch;
        PBN_RECORD position;
        std::array<RAWDATA, 24> records;
    };
    bool Wanted(const Raw_Epoch& epoch) const;
    bool Lacks_Frequency_Number(const Raw_Epoch& epoch) const;
    void Release_Held();
    void Release_Held_When_Known();
    void Write_Epoch(const Raw_Epoch& epoch);
    std::optional<int> Leap_Seconds() const;
    void Append_Station(std::vector<uint8_t>& out);

    Options options_;
    Block_Output& output_;
    mutable std::mutex mutex_;
    observables::Converter converter_;
    observables::Epoch epoch_;
    Cell_Builder cells_;
    Observation_Epoch observations_;
    Station station_;
    std::map<int, std::vector<uint8_t>> gps_eph_, glonass_eph_;  // bodies by PRN, slot
    std::map<int, int> channels_;                                // GLONASS slot: frequency
    std::optional<int> utc_leap_, eph_leap_;
    std::vector<uint8_t> pending_;  // frames not yet handed on
    std::vector<Held_Epoch> held_;  // epochs before the first written
    std::vector<uint8_t> block_, glonass_block_;
    double position_sum_[3] = {};
    int positions_ = 0;
    bool written_any_ = false;
    double last_time_ = 0.0, last_nav_ = 0.0, last_station_ = 0.0;
    int epochs_written_ = 0, epochs_received_ = 0, glonass_without_leap_ = 0;
};

}  // namespace rtcm
