// Which records a run writes: --types (record types), --sats (satellites)
// and --from / --to (GPS times). An empty filter lets everything through;
// records without a satellite or a time pass those tests.
#pragma once

#include <optional>
#include <set>
#include <string>

class Record_Filter {
  public:
    // "obs,pos,eph"; false with a message for an unknown type.
    bool Set_Types(const std::string& list, std::string& error);
    // "G05,G12,R03"; false with a message for a name that is none.
    bool Set_Sats(const std::string& list, std::string& error);
    void Set_From(double gps_seconds) { from_ = gps_seconds; }
    void Set_To(double gps_seconds) { to_ = gps_seconds; }

    bool Type_Wanted(const char* type) const { return types_.empty() || types_.count(type) > 0; }
    bool Sat_Wanted(const std::string& sat) const {
        return sats_.empty() || sat.empty() || sats_.count(sat) > 0;
    }
    bool Filters_Sats() const { return !sats_.empty(); }
    // t: GPS seconds since the origin; 0 or less (or NaN) stands for no time.
    // The window is [from, to): what --to names is outside, as in RINEX.
    bool Time_Wanted(double t) const {
        if (!(t > 0)) return true;
        return (!from_ || t >= *from_) && (!to_ || t < *to_);
    }

    static const char* Type_Choices();

  private:
    std::set<std::string> types_;
    std::set<std::string> sats_;
    std::optional<double> from_, to_;
};
