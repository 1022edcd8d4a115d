// Test set-up for the command side: an Ashtech decoder whose command channel
// goes to a port that records every byte with the fake-clock time (total ms
// slept) at which it was delivered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decode/ashtech/models.h"
#include "platform/clock.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace commands_test {

// A port that also notes when each delivery arrived.
class Timed_Port : public test_support::Recording_Port {
  public:
    Timed_Port(const platform::Fake_Clock& clock, unsigned long speed)
        : Object("Timed_Port"), Recording_Port(speed), clock_(clock) {}

    bool Send(Byte_Server& source, CL_Mesg code) override {
        if (code == CL_DATA_READY && source.Available() > 0)
            times_.push_back(clock_.Total_Slept_Ms());
        return Recording_Port::Send(source, code);
    }
    // Total ms slept when each delivery arrived.
    const std::vector<unsigned long long>& Times() const { return times_; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Write& w : Writes()) out.push_back(w.text);
        return out;
    }

  private:
    const platform::Fake_Clock& clock_;
    std::vector<unsigned long long> times_;
};

// A Z-12 decoder that opens the command writer to tests and can log and fail
// the queries that Get_OrgFileData makes.
class Open_Z12 : public Ashtech_Z12 {
  public:
    explicit Open_Z12(bool no_receiver_control = false)
        : Object(CLASS_NAME),
          String_Byte_Server(CLASS_NAME, 4096, nullptr),
          Ashtech_Z12(no_receiver_control) {}
    using Ashtech::Command;

    bool Get_UTC_IONO() override { return Logged("utc", Ashtech::Get_UTC_IONO()); }
    bool Get_Ephemeris() override { return Logged("eph", Ashtech::Get_Ephemeris()); }
    bool Get_Almanac() override { return Logged("alm", Ashtech::Get_Almanac()); }

    std::vector<std::string> calls;
    std::string fail_at;  // the query that answers false

  private:
    bool Logged(const std::string& name, bool result) {
        calls.push_back(name);
        return name == fail_at ? false : result;
    }
};

class Command_Test : public ::testing::Test {
  protected:
    // The decoder is declared last so that it goes before the port and clock.
    platform::Fake_Clock clock;
    platform::Scoped_Clock use_clock{clock};
    test_support::Report_Capture reports;
    Timed_Port port{clock, 9600};

    // Connects the decoder's command channel to the port and, unless the
    // letter is ' ', sets the receiver port as a port reply would.
    template <class Decoder_Class>
    Decoder_Class& Attach(Decoder_Class* d, char letter = 'A', char speed_code = '5') {
        // The previous decoder sends its stop lines when destroyed: not to this port.
        if (decoder) decoder->Disconnect();
        decoder.reset(d);
        d->Connect(&port);
        if (letter != ' ') {
            d->port_letter = letter;
            d->port_speed_code = speed_code;
        }
        return *d;
    }

    std::unique_ptr<Ashtech> decoder;
};

}  // namespace commands_test
