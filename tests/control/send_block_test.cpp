// A block handed to the send server goes out through a real port once: the
// send server keeps its block after a read, so the port must take only what
// was announced.
#include <gtest/gtest.h>

#include <cstring>

#include "control/byte_sink.h"
#include "platform/ports/serial_port.h"
#include "receiver_emulator/receiver_emulator.h"
#include "shell/byte_server_send.h"
#include "support/report_capture.h"

namespace {

TEST(Send_Block, ThroughASerialPortArrivesOnce) {
    test_support::Report_Capture reports;
    emulator::Receiver_Emulator rx(emulator::Emulator_Settings{});
    std::string why;
    ASSERT_TRUE(rx.Start(why)) << why;
    Serial_Port port(rx.Device_Path() + ":9600");
    control_test::Byte_Sink pc;
    port.Connect(&pc);
    port.Work();

    ByteServerSend sender(&port, 255);
    const char line[] = "$PASHQ,PRT\r\n";
    const long length = static_cast<long>(std::strlen(line));
    sender.SendBlock(reinterpret_cast<const unsigned char*>(line), length);
    EXPECT_EQ(port.Bytes_Written(), static_cast<unsigned long long>(length));
    EXPECT_TRUE(control_test::Eventually([&] { return pc.Text() == "$PASHR,PRT,A,5*56\r\n"; }));
    EXPECT_TRUE(control_test::Eventually(
        [&] { return rx.In_Step(port.Bytes_Written(), port.Bytes_Read()); }));
    EXPECT_EQ(rx.Count("$PASHQ,PRT"), 1);
    EXPECT_EQ(rx.Bytes_Received(), static_cast<unsigned long long>(length));
    port.Stop();
}

}  // namespace
