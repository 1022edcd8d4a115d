// Observables: a raw epoch (the position record and the raw observation
// records as the receiver sent them) in physical units, with the receiver's
// own flags turned into what users of the data need: values blanked where the
// receiver marks them unusable, loss-of-lock and anti-spoofing indications,
// signal strength in dB-Hz, and the receiver clock made continuous across its
// 1-ms steps. Both the RINEX writer and the quality checks read epochs in this
// form, so that they agree on every value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decode/ashtech/raw_epoch_sink.h"
#include "observables/clock_steps.h"

namespace observables {

constexpr double SPEED_OF_LIGHT = 299792458.0;  // m/s

// The three signal blocks of a raw record.
enum Block : int { CA = 0, P1 = 1, P2 = 2 };

// One signal of one satellite. A value that the receiver marks unusable is
// absent (has_... false), never zero.
struct Signal {
    bool present = false;  // the block was sent
    bool has_code = false, has_phase = false, has_doppler = false, has_snr = false;
    double code_m = 0.0;        // pseudorange, m (smoothed unless told otherwise)
    double phase_cycles = 0.0;  // carrier phase, cycles
    double doppler_hz = 0.0;    // Hz, positive for an approaching satellite
    double snr_dbhz = 0.0;      // signal strength, dB-Hz
    int lli = 0;                // the phase's loss-of-lock bits: bit 0 slip, bit 2 AS
    int code_lli = 0;           // the code's: bit 2 AS only (a slip is a phase's)
    int ssi = 0;                // the phase's signal strength digit 1-9, 0 blank
    uint8_t warning = 0;        // the receiver's warning byte, as sent
    uint8_t good_bad = 0;       // the receiver's good/bad indicator, as sent
    uint8_t ireg = 0;           // the receiver's signal count, as sent
};

struct Satellite {
    char system = 'G';  // 'G' GPS, 'R' GLONASS, 'S' SBAS
    int number = 0;     // PRN (GPS, SBAS) or slot (GLONASS)
    int svprn = 0;      // satellite number as sent
    double elevation_deg = 0.0;
    double azimuth_deg = 0.0;
    int channel = 0;
    std::array<Signal, 3> signals{};  // indexed by Block
};

struct Epoch {
    int week = 0;
    double receiver_seconds = 0.0;     // the time tag as sent: week x 604800 + tow
    double gps_seconds = 0.0;          // the time tag written (after clock repair), GPS s
    double seconds_of_week = 0.0;      // the same within the week, to the nanosecond
    double clock_offset_s = 0.0;       // receiver clock offset, s (after clock repair)
    double clock_drift = 0.0;          // receiver clock drift as the position record gives it
    int clock_step_ms = 0;             // k: ms added to the time tag, codes and clock
    int clock_stepped_ms = 0;          // whole ms the clock stepped at this epoch, as it moved
    bool clock_known = false;          // the record has a fix, so its clock offset means something
    bool clock_jump = false;           // the clock jumped here by other than whole ms
    bool dual = false;                 // the records carry C/A, L1 and L2 blocks
    std::string site;                  // the position record's site field
    double x = 0.0, y = 0.0, z = 0.0;  // the receiver's position, m
    bool has_fix = false;              // the position is a solution (Has_Fix)
    std::vector<Satellite> satellites;
};

enum class Code_Mode { Smoothed, Raw };
enum class Clock_Mode { Repair, Keep };

struct Options {
    Code_Mode code = Code_Mode::Smoothed;
    Clock_Mode clock = Clock_Mode::Repair;
    // The receiver's signal count is already in dB-Hz (firmware that says
    // so); otherwise the strength tables convert it.
    bool raw_signal_strength = false;
};

// A position record with a solution: a placeholder (PDOP 0 or no position)
// has no usable clock offset or position.
bool Record_Has_Fix(const PBN_RECORD& position);

// The satellite of a raw record's number as sent: GPS 1-32 (0 is 32 in
// dual-frequency records), GLONASS slots from 33 on. False for a number that
// names no satellite.
bool Satellite_Of(int svprn, bool dual, char& system, int& number);

// The dB-Hz of a signal count for a block, by the receiver's tables.
int Strength_Dbhz(int ireg, Block block);
// The RINEX signal-strength digit of a strength in dB-Hz (the RINEX 3
// table: dB-Hz div 6, from 1 to 9). Inline: every signal of every epoch
// takes it.
inline int Strength_Digit(double dbhz) {
    const int digit = static_cast<int>(dbhz > 0.0 ? dbhz : 0.0) / 6;
    return digit < 1 ? 1 : digit > 9 ? 9 : digit;
}

// Loss-of-lock bits.
constexpr int LLI_SLIP = 1;
constexpr int LLI_ANTI_SPOOFING = 4;  // RINEX 2 only: RINEX 3 has no such bit

// A jump of the receiver clock that is not a whole 1-ms step (left as it is).
struct Clock_Jump {
    double gps_seconds = 0.0;
    double jump_s = 0.0;
};

constexpr std::size_t MAX_CLOCK_JUMPS_KEPT = 20;

// Converts the raw epochs of one file in order; the loss-of-lock bits and
// the clock repair depend on the epochs before.
class Converter {
  public:
    explicit Converter(Options options = {});
    // The epoch in physical units.
    Epoch Convert(const Raw_Epoch& raw);
    // The same into an epoch the caller keeps (no allocation once it has
    // held a full epoch).
    void Convert(const Raw_Epoch& raw, Epoch& epoch);
    // Starts a new file: no previous epoch, clock repair from zero.
    void Restart();
    // The first jumps of the clock by other than whole milliseconds since the
    // start (at most MAX_CLOCK_JUMPS_KEPT), and how many there were in all.
    const std::vector<Clock_Jump>& Clock_Jumps() const { return jumps_; }
    std::size_t Clock_Jump_Count() const { return jump_count_; }
    // 1-ms steps were found since the start and taken out of the epochs.
    bool Steps_Repaired() const;
    const Options& Settings() const { return options_; }
    // New settings from the next epoch on; what the epochs before left (the
    // clock repair, the satellites of the previous epoch) stays.
    void Change_Settings(const Options& options) { options_ = options; }

  private:
    Options options_;
    std::vector<Clock_Jump> jumps_;
    std::size_t jump_count_ = 0;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace observables
