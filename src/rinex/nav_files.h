// Navigation files: every ephemeris the decoder has accepted whose validity
// overlaps the span of a file period, once each, in time order, with the
// ionosphere and UTC parameters, so that each file is usable alone whenever
// the ephemerides came (a raw fileset gives all of them at its start).
// GPS (2.11 n, 3.04 GN), GLONASS (2.11 g, 3.04 RN) or one mixed 3.04 file.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/kernel/records.h"
#include "rinex/rinex_options.h"

namespace rinex {

class Nav_Files {
  public:
    explicit Nav_Files(const Options& options) : options_(options) {}

    void Add(const KeplerData& eph);
    void Add(const GlonassEph& eph);
    void Set(const IONOT& ion) {
        ion_ = ion;
        has_ion_ = true;
    }
    void Set(const UTCT& utc) {
        utc_ = utc;
        has_utc_ = true;
    }
    int Leap_Seconds() const { return has_utc_ ? utc_.dtLS : 0; }
    // Frequency numbers of the GLONASS slots with an ephemeris.
    const std::map<int, int>& Glonass_Channels() const { return channels_; }

    // Writes the files of the period that starts at period_start (GPS s,
    // for the names) with the ephemerides valid at some time of the span
    // [first, last] (GPS s), and forgets those that ended before it.
    bool Finish(int64_t period_start, double first, double last, std::vector<std::string>& written,
                std::string& error);

  private:
    using Gps_Key = std::tuple<double, int, double, int>;  // epoch, prn, toe, iode
    using Glonass_Key = std::tuple<int, int>;              // reference time, slot
    std::string Header(char system) const;
    std::string Gps_Record(const KeplerData& k) const;
    std::string Glonass_Record(const GlonassEph& g) const;
    bool Write(const std::string& path, const std::string& text, std::string& error) const;

    const Options& options_;
    std::map<Gps_Key, KeplerData> gps_;
    std::map<Glonass_Key, GlonassEph> glonass_;
    std::map<int, int> channels_;
    IONOT ion_{};
    UTCT utc_{};
    bool has_ion_ = false, has_utc_ = false;
};

// How long a broadcast ephemeris is used either side of its reference time:
// GPS the four-hour fit interval around toe, GLONASS half an hour.
constexpr double GPS_VALIDITY_S = 7200.0;
constexpr double GLONASS_VALIDITY_S = 1800.0;

}  // namespace rinex
