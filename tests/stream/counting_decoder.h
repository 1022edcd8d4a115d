// A receiver class whose queries to the receiver are counted instead of sent.
// The overrides set the request clocks as the real operations do.
#pragma once

#include <vector>

#include "decode/ashtech/models.h"
#include "platform/clock.h"

template <class Model>
class Counting_Decoder : public Model {
  public:
    // glonass: whether the receiver takes GLONASS satellites.
    explicit Counting_Decoder(bool no_receiver_control, bool glonass = false)
        : Object(Model::CLASS_NAME),
          Type_Code_Phase(Model::CLASS_NAME, true, true, true, true, true, true, true, true, true,
                          false, false, true, glonass, false, 500),
          String_Byte_Server(Model::CLASS_NAME, 4096, nullptr),
          Model(no_receiver_control) {}

    bool Get_Ephemeris() override {
        ++ephemeris_requests;
        this->eph_request_clock = platform::Wall_Now();
        return true;
    }
    bool Get_Almanac() override {
        ++almanac_requests;
        this->alm_request_clock = platform::Wall_Now();
        return true;
    }
    bool Get_UTC_IONO() override {
        ++utc_requests;
        this->utc_request_clock = platform::Wall_Now();
        return true;
    }
    bool Set_SampleRate(unsigned long ms) override {
        sample_rates.push_back(ms);
        this->interval_misses = -1;
        return true;
    }

    int ephemeris_requests = 0;
    int almanac_requests = 0;
    int utc_requests = 0;
    std::vector<unsigned long> sample_rates;
};
