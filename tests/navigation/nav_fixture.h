// A decoder with every navigation client connected, fed message bodies
// directly through a plain byte server (the readers are public).
#pragma once

#include <gtest/gtest.h>

#include "decode/ashtech/models.h"
#include "encoder/nav_messages.h"
#include "platform/clock.h"
#include "platform/kernel/byte_server.h"
#include "support/record_collector.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace nav_test {

constexpr int WEEK = 1459;
constexpr int TOW = 66944;

template <typename Decoder = Ashtech_Z12>
class Nav_Fixture : public ::testing::Test {
  protected:
    // With receiver control the command channel goes to port (receiver port A).
    explicit Nav_Fixture(bool no_receiver_control = true) : decoder(no_receiver_control) {
        if (!no_receiver_control) {
            decoder.Connect(static_cast<Byte_Client*>(&port));
            decoder.port_letter = 'A';
            decoder.port_speed_code = '5';
        }
        decoder.Connect(static_cast<Object_Client*>(&ephs));
        decoder.Connect(static_cast<Object_Client*>(&glo_ephs));
        decoder.Connect(static_cast<Object_Client*>(&alms));
        decoder.Connect(static_cast<Object_Client*>(&utcs));
        decoder.Connect(static_cast<Object_Client*>(&ionos));
        decoder.gps_week = WEEK;
        decoder.tow = TOW;
    }

    // Puts the body into the source and runs the reader on it.
    bool Feed(bool (Ashtech::*reader)(Byte_Server&), const wire::Bytes& body) {
        source.Clear_Bytes();
        source.Put_Bytes(body.data(), body.size());
        return (decoder.*reader)(source);
    }
    long Unread() const { return source.Available(); }

    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    test_support::Report_Capture reports;
    test_support::Recording_Port port{9600};
    Decoder decoder;
    Byte_Server source;
    test_support::Eph_Collector ephs;
    test_support::Glo_Eph_Collector glo_ephs;
    test_support::Alm_Collector alms;
    test_support::UTC_Collector utcs;
    test_support::IONO_Collector ionos;
};

}  // namespace nav_test
