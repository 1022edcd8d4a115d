// One observation file: the epochs go to a hidden body file as they come;
// the header, which needs the whole file (first and last epoch, interval,
// mean position, systems), is written when the file is finished, and the
// finished file appears under its name in one rename.
#pragma once

#include <cstdio>
#include <filesystem>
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
    Obs_File(const Options& options, bool dual, int64_t period_start);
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
    bool Event(const observables::Epoch& epoch, char flag, const std::string& lines,
               std::string& error);
    char* Epoch_Time(char* p, int week, double seconds_of_week) const;
    char* Satellite(char* p, const observables::Satellite& sat);
    Obs_Summary Summary() const;
    std::string Final_Name() const;

    const Options& options_;
    bool dual_;
    int lli_bits_;  // the loss-of-lock bits the version has
    int64_t period_start_;
    std::vector<Obs_Type> types_2_, types_g_, types_r_;
    std::string body_path_;
    std::FILE* body_ = nullptr;
    std::filesystem::file_time_type opened_at_{};
    std::vector<char> buffer_;
    size_t used_ = 0;

    int epochs_ = 0;
    int first_week_ = 0, last_week_ = 0;
    double first_sow_ = 0.0, last_sow_ = 0.0;
    double last_receiver_s_ = -1.0;
    double interval_s_ = 0.0;  // smallest step between epochs
    double sum_x_ = 0.0, sum_y_ = 0.0, sum_z_ = 0.0;
    int positions_ = 0;
    bool has_gps_ = false, has_glonass_ = false;
    std::set<int> glonass_slots_;
    bool phase_wrapped_ = false;
};

}  // namespace rinex
