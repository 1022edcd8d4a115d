// The RINEX writer: a raw-epoch sink that turns the decoder's epochs and
// navigation records into observation and navigation files, one set per
// file period.
//
// Every epoch is written whole or not at all, an epoch that comes twice (or
// out of order) once, and an epoch without satellites not at all. Files are
// finished (header and name) when their period ends and by Finish(); a
// write failure stops the writer, names the file, and leaves the files
// finished before as they are.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "decode/ashtech/raw_epoch_sink.h"
#include "observables/observables.h"
#include "rinex/nav_files.h"
#include "rinex/obs_file.h"
#include "rinex/rinex_options.h"

namespace rinex {

class Writer : public Raw_Epoch_Sink {
  public:
    explicit Writer(Options options);
    ~Writer() override;

    void Raw_Epoch_Closed(const Raw_Epoch& epoch) override;
    void Raw_Identification(const Raw_Identity& identity) override;
    void Raw_Gps_Ephemeris(const KeplerData& eph) override;
    void Raw_Glonass_Ephemeris(const GlonassEph& eph) override;
    void Raw_Glonass_Almanac_Channel(int slot, int channel) override;
    void Raw_Ionosphere(const IONOT& ion) override;
    void Raw_Utc(const UTCT& utc) override;

    // Finishes the open files. False when a file could not be written.
    bool Finish();
    // The files finished so far, in order.
    std::vector<std::string> Files_Written() const;
    // The first failure ("" when none).
    std::string Error() const;
    int Epochs_Written() const;
    // Epochs seen before any filtering (time window, interval, duplicates).
    int Epochs_Received() const;

  private:
    bool Wanted(const Raw_Epoch& epoch) const;
    void Close_Period();
    // The open file's header context as it stands.
    Obs_Header_Context Header_Context() const;
    void Fail(const std::string& error);

    Options options_;
    mutable std::mutex mutex_;
    observables::Converter converter_;
    observables::Epoch epoch_;  // kept, so that its storage is reused
    Nav_Files nav_;
    std::unique_ptr<Obs_File> obs_;
    Obs_Header_Context context_;
    bool period_open_ = false;
    int64_t period_start_ = 0;
    int64_t period_seconds_;
    double span_first_ = 0.0, span_last_ = 0.0;  // GPS s of the period's first and last epoch
    void Begin_File(const observables::Epoch& epoch, const std::string& site);
    bool Occupation_Event(const observables::Epoch& epoch, const std::string& site,
                          std::string& error);

    std::string marker_;  // --marker
    bool marker_given_ = false;
    char session_given_ = 0;
    bool site_given_ = false;  // the names' site came from outside the data
    // The open file's occupations: the site of the epochs written last ("" none
    // yet, "????" moving), its first mark and the fixes of that first occupation.
    std::string occupation_, first_named_;
    bool first_occupation_open_ = true;
    double first_sum_[3] = {};
    int first_fixes_ = 0;
    int64_t name_start_ = 0;               // the time the names of the open files tell
    bool split_in_period_ = false;         // a later occupation's file of the period
    std::map<std::string, int> sequence_;  // split files per site and day
    std::set<std::string> names_used_;     // Name_Key of the split files so far
    std::string Name_Key(const std::string& site, double gps_seconds, bool later) const;
    bool Name_Used(const std::string& site, double gps_seconds) const;
    std::vector<std::string> written_;
    std::string error_;
    int epochs_written_ = 0, epochs_received_ = 0;
};

}  // namespace rinex
