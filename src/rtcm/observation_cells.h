// A converted epoch in the terms of RTCM observation messages: per satellite
// the signals with code and phase range in metres, range rate, strength,
// lock time and the half-cycle indication.
//
// The carrier phase of a signal is given as a phase range whose whole cycles
// are chosen at the start of each arc of continuous tracking so that it lies
// next to the code, as the messages' fields require; the cycles removed stay
// the same until the arc ends (a loss of lock, a missing epoch, or a phase
// that left the code by more than the fields hold), and the lock time starts
// again there.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "observables/observables.h"

namespace rtcm {

// The signals, with their signal numbers of the multiple-signal messages.
struct Signal_Kind {
    int msm_id = 0;       // 2 1C, 3 1P, 4 1W, 8 2C, 9 2P, 10 2W
    int frequency = 0;    // 1 (L1) or 2 (L2)
    bool p_code = false;  // a P-code signal (the legacy messages' code indicator)
    observables::Block block = observables::CA;
};

struct Cell {
    Signal_Kind kind;
    double wavelength_m = 0.0;
    std::optional<double> code_m, phase_m, rate_mps;
    double cnr_dbhz = 0.0;  // 0: none
    double lock_s = 0.0;    // continuous tracking of the phase so far
    bool half_cycle = false;
};

// The cells of one satellite: at most one per signal block, kept in place.
// Constructed without clearing the cells as a whole (each takes its
// defaults); only the first `count` are set.
struct Cell_List {
    Cell_List() {}
    std::array<Cell, 3> items;
    size_t count = 0;
    // The signals of the cells as the multiple-signal messages' signal mask
    // has them: bit 32 - id for signal id.
    uint32_t msm_signals = 0;
    void push_back(const Cell& c) {
        items[count] = c;
        Keep();
    }
    // The next cell, cleared, to be filled in place and then kept or not.
    Cell& Next() {
        Cell& c = items[count];
        c.wavelength_m = 0.0;
        c.code_m.reset();
        c.phase_m.reset();
        c.rate_mps.reset();
        c.cnr_dbhz = 0.0;
        c.lock_s = 0.0;
        c.half_cycle = false;
        return c;
    }
    void Keep() {
        msm_signals |= 1u << (32 - items[count].kind.msm_id);
        ++count;
    }
    void clear() {
        count = 0;
        msm_signals = 0;
    }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    const Cell* begin() const { return items.data(); }
    const Cell* end() const { return items.data() + count; }
};

struct Sat_Cells {
    Sat_Cells() {}
    int number = 0;              // PRN or slot
    std::optional<int> channel;  // GLONASS frequency number
    Cell_List cells;             // in signal-number order
};

// The satellites of one system in an epoch, kept from epoch to epoch: a
// satellite's storage is taken again instead of constructed anew (its
// cells take their defaults one at a time as they are filled).
class Sat_List {
  public:
    // The next satellite, with no cells, to be filled in place and then
    // kept or not.
    Sat_Cells& Next() {
        if (count_ == items_.size()) items_.emplace_back();
        Sat_Cells& s = items_[count_];
        s.number = 0;
        s.channel.reset();
        s.cells.clear();
        return s;
    }
    void Keep() { ++count_; }
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    const Sat_Cells* begin() const { return items_.data(); }
    const Sat_Cells* end() const { return items_.data() + count_; }
    const Sat_Cells& operator[](size_t i) const { return items_[i]; }

  private:
    std::vector<Sat_Cells> items_;
    size_t count_ = 0;
};

struct Observation_Epoch {
    int week = 0;
    double seconds_of_week = 0.0;  // GPS time of the epoch (after clock repair)
    bool clock_steered = false;    // the clock repair is on
    bool smoothed = false;         // codes carry the receiver's smoothing
    Sat_List gps, glonass;
};

// The carrier's wavelength of a signal; 0 for a GLONASS signal of unknown
// frequency number.
double Wavelength(char system, int frequency, std::optional<int> channel);

// Largest distance of a phase range from its satellite's code that the
// observation messages hold, m (2^-8 ms of light less a margin).
constexpr double PHASE_RANGE_REACH_M = 1100.0;

class Cell_Builder {
  public:
    // channels: frequency numbers of the GLONASS slots.
    // raw: the epoch as received (for what the converted one leaves out:
    // the polarity of the phase).
    void Build(const Raw_Epoch& raw, const observables::Epoch& epoch,
               const std::map<int, int>& channels, bool clock_steered, bool smoothed,
               Observation_Epoch& out);
    // A new output: every arc starts again.
    void Restart();

  private:
    struct Arc {
        bool live = false;
        double start_s = 0.0;
        double last_s = 0.0;
        double cycles_removed = 0.0;
    };
    static constexpr size_t ARC_KEYS = 2 * 64 * 4;
    std::array<Arc, ARC_KEYS> arcs_{};  // by system, satellite and block
    std::vector<int> live_;             // the keys of the arcs that are live
};

}  // namespace rtcm
