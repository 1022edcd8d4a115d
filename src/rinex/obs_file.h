// One observation file: the epochs go to a hidden file as they come; the
// header, which needs the whole file (first and last epoch, interval, mean
// position, systems), is written when the file is finished, and the finished
// file appears under its name in one rename.
//
// The body is written once, behind room left for the header: a file whose
// body fits the buffer is written whole at the end; a longer one leaves the
// room of the header as it would be when the body first goes to the disk.
// When the finished header has that length it goes into its room; when it
// has not (a clock jump, a wrapped phase, a new GLONASS slot or the leap
// seconds came later), header and body are copied to a new file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "observables/observables.h"
#include "rinex/obs_header.h"
#include "rinex/obs_types.h"
#include "rinex/rinex_options.h"

namespace rinex {

class Obs_File {
  public:
    // context_now: what the header would take from outside the epochs if the
    // file ended now (for the room left for it).
    Obs_File(const Options& options, bool dual, int64_t period_start,
             std::function<Obs_Header_Context()> context_now);
    ~Obs_File();
    Obs_File(const Obs_File&) = delete;
    Obs_File& operator=(const Obs_File&) = delete;

    // Opens the body file. False with a message.
    bool Open(std::string& error);
    // Writes one epoch whole (it has at least one satellite).
    bool Add(const observables::Epoch& epoch, std::string& error);
    // A new site from this epoch on (event flag 3 with its MARKER NAME and,
    // when known, its APPROX POSITION XYZ).
    bool New_Site(const observables::Epoch& epoch, const std::string& marker,
                  const std::optional<std::array<double, 3>>& position, std::string& error);
    // The antenna moves from this epoch on (event flag 2).
    bool Moving(const observables::Epoch& epoch, std::string& error);
    // Writes header and body under the file's name; the name in path.
    bool Finish(const Obs_Header_Context& context, std::string& path, std::string& error);
    // Removes what was written (after a failure).
    void Abandon();

    int Epochs() const { return epochs_; }
    double Last_Receiver_Time() const { return last_receiver_s_; }

  private:
    bool Flush(std::string& error);
    // Leaves header_size bytes for the header before the body.
    bool Leave_Room(size_t header_size, std::string& error);
    std::string Header(const Obs_Header_Context& context) const;
    // Header and body under path through a new file (the header's room was
    // not its length).
    bool Copy_To(const std::string& path, const std::string& header, std::string& error);
    bool Event(const observables::Epoch& epoch, char flag, const std::string& lines,
               std::string& error);
    char* Epoch_Time(char* p, int week, double seconds_of_week) const;
    char* Satellite(char* p, const observables::Satellite& sat);
    Obs_Summary Summary() const;
    std::string Final_Name() const;

    // Where one observation of a type lies in a satellite's signals.
    struct Field {
        int block;
        double observables::Signal::*value;
        bool observables::Signal::*has;
        int observables::Signal::*lli;  // the loss-of-lock bits, under lli_mask
        int lli_mask;                   // 0 where the type has none
        bool ssi;                       // the strength digit follows (phases)
        bool phase;                     // wraps when too long for its field
    };
    std::vector<Field> Fields_Of(const std::vector<Obs_Type>& types) const;
    char* Value(char* p, const observables::Signal& s, const Field& f);

    const Options& options_;
    bool dual_;
    int lli_bits_;  // the loss-of-lock bits the version has
    int64_t period_start_;
    std::vector<Obs_Type> types_2_, types_g_, types_r_;
    std::vector<Field> fields_2_, fields_g_, fields_r_;
    std::string body_path_;
    std::FILE* body_ = nullptr;
    std::filesystem::file_time_type opened_at_{};
    std::function<Obs_Header_Context()> context_now_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool room_left_ = false;  // the body goes to the disk behind header_room_ bytes
    size_t header_room_ = 0;

    int epochs_ = 0;
    int first_week_ = 0, last_week_ = 0;
    double first_sow_ = 0.0, last_sow_ = 0.0;
    double last_receiver_s_ = -1.0;
    double interval_s_ = 0.0;  // smallest step between epochs
    double sum_x_ = 0.0, sum_y_ = 0.0, sum_z_ = 0.0;
    int positions_ = 0;
    bool has_gps_ = false, has_glonass_ = false;
    std::set<int> glonass_slots_;
    uint64_t glonass_slots_seen_ = 0;  // the slots below 64 already in glonass_slots_
    bool phase_wrapped_ = false;
};

}  // namespace rinex
