// The quality check as a consumer of the decoder's raw-epoch outlet: each
// epoch goes through the observables conversion (the same values the RINEX
// writer writes) into the session accumulator, with the navigation records
// and the receiver's identification. An epoch that is not later than the one
// before (a recording continued over itself) counts once, as in RINEX.
#pragma once

#include "decode/ashtech/raw_epoch_sink.h"
#include "observables/observables.h"
#include "qc/accumulator.h"

namespace qc {

class Raw_Feed : public Raw_Epoch_Sink {
  public:
    explicit Raw_Feed(Session_Accumulator& session, observables::Options options = {})
        : session_(session), converter_(options) {}

    void Raw_Epoch_Closed(const Raw_Epoch& epoch) override;
    void Raw_Identification(const Raw_Identity& id) override;
    void Raw_Gps_Ephemeris(const KeplerData& k) override { session_.Add_Gps_Ephemeris(k); }
    void Raw_Glonass_Ephemeris(const GlonassEph& g) override { session_.Add_Glonass_Ephemeris(g); }

  private:
    Session_Accumulator& session_;
    observables::Converter converter_;
    observables::Epoch converted_;  // reused from epoch to epoch
    bool has_last_ = false;
    double last_time_ = 0.0;
};

}  // namespace qc
