// A decoder talking to an emulated receiver over a pseudo-terminal and a
// real serial port, with the waits on a fake clock that lets the line
// settle first (so the suite is fast and its outcome does not depend on how
// busy the machine is).
//
//   struct My_Test : control_test::Emulated_Receiver {};
//   TEST_F(My_Test, ...) {
//       Attach(settings, Ashtech_Z12::Construct(false), 4800);
//       EXPECT_TRUE(decoder->Init(*port, 19200));
//       EXPECT_EQ(rx->Count("$PASHQ,RID"), 2);
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "control/byte_sink.h"
#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"
#include "platform/ports/serial_port.h"
#include "receiver_emulator/receiver_emulator.h"
#include "receiver_emulator/settling_clock.h"
#include "support/report_capture.h"

namespace control_test {

struct Emulated_Receiver : ::testing::Test {
    // Starts the receiver, opens the PC's port at pc_speed and wires the
    // decoder to it as source client and command port.
    void Attach(const emulator::Emulator_Settings& settings, Ashtech* receiver_decoder,
                unsigned long pc_speed) {
        fake.Yield_On_Sleep(true);
        rx = std::make_unique<emulator::Receiver_Emulator>(settings);
        std::string why;
        ASSERT_TRUE(rx->Start(why)) << why;
        port = std::make_unique<Serial_Port>(rx->Device_Path(), pc_speed);
        clock = std::make_unique<emulator::Settling_Clock>(fake, [this] { return Settled(); });
        use = std::make_unique<platform::Scoped_Clock>(*clock);
        decoder.reset(receiver_decoder);
        ASSERT_TRUE(decoder);
        port->Connect(decoder.get());
        decoder->Connect(static_cast<Byte_Client*>(port.get()));
        port->Work();
        // The decoder's own port query at the start has been answered.
        ASSERT_TRUE(Eventually([this] { return port->Bytes_Written() > 0 && Settled(); }));
    }

    void TearDown() override {
        if (decoder) decoder->Disconnect();
        if (port) {
            port->Disconnect();
            port->Stop();
        }
        decoder.reset();
        // The receiver's thread reads the clock: it goes before the clock does.
        if (rx) rx->Stop();
        use.reset();
        clock.reset();
        port.reset();
        rx.reset();
    }

    bool Settled() const { return rx->In_Step(port->Bytes_Written(), port->Bytes_Read()); }
    // After an operation that ends without a wait of its own.
    void Settle() {
        ASSERT_TRUE(Eventually([this] { return Settled(); }));
    }
    // The receiver, once it has handled everything sent to it.
    emulator::Receiver_Emulator& Rx() {
        Eventually([this] { return Settled(); });
        return *rx;
    }

    // Numbers of the reports from one source file, in order.
    std::vector<int> Numbers(const std::string& file) const {
        std::vector<int> numbers;
        for (const Report& r : reports.All())
            if (r.file == file) numbers.push_back(r.number);
        return numbers;
    }
    // Texts of the lines the receiver took in.
    std::vector<std::string> Understood() {
        std::vector<std::string> lines;
        for (const auto& line : Rx().Log())
            if (line.understood) lines.push_back(line.text);
        return lines;
    }
    // The understood lines that begin with one of the prefixes, in order.
    std::vector<std::string> Understood(std::initializer_list<const char*> prefixes) {
        std::vector<std::string> lines;
        for (const std::string& line : Understood())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
        return lines;
    }
    // Every line the receiver read, its speed and whether it took it in:
    // for the message of a failed expectation.
    std::string Log_Dump() {
        std::string dump;
        for (const auto& l : Rx().Log())
            dump += "\n" + l.text + " @" + std::to_string(l.terminal_speed) +
                    (l.understood ? "" : " (not understood)");
        return dump;
    }
    bool Took(const std::string& line) {
        for (const auto& l : Understood())
            if (l == line) return true;
        return false;
    }

    test_support::Report_Capture reports;
    platform::Fake_Clock fake;
    std::unique_ptr<emulator::Receiver_Emulator> rx;
    std::unique_ptr<Serial_Port> port;
    std::unique_ptr<emulator::Settling_Clock> clock;
    std::unique_ptr<platform::Scoped_Clock> use;
    std::unique_ptr<Ashtech> decoder;
};

}  // namespace control_test
