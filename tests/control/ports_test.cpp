// The serial and network ports: bytes both ways, line speeds, and the ends of
// a line that cannot be opened or goes away.
#include <gtest/gtest.h>

#include "control/byte_sink.h"
#include "platform/kernel/string_byte_server.h"
#include "platform/ports/pseudo_terminal.h"
#include "platform/ports/serial_port.h"
#include "platform/ports/tcp_port.h"
#include "support/report_capture.h"

namespace {

using control_test::Byte_Sink;
using control_test::Eventually;

// The far side of a serial port: a pseudo-terminal.
struct Pty_Line : ::testing::Test {
    void SetUp() override {
        std::string why;
        pty = platform::Pseudo_Terminal::Open(why);
        ASSERT_TRUE(pty) << why;
    }
    // Gathers bytes until a read returns zero or less, so the text ends at the first pause, not at
    // a line end. A fault on the line ends it the same way as silence.
    std::string Read_All() {
        std::string text;
        unsigned char buffer[256];
        long n;
        while ((n = pty->Read(buffer, sizeof buffer, 20)) > 0)
            text.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        return text;
    }
    test_support::Report_Capture reports;
    std::unique_ptr<platform::Pseudo_Terminal> pty;
};

// A command channel with one line in it, handed to the port.
bool Send_Through(Byte_Client& port, const char* text) {
    // A fresh channel for each call, so a command the port refused leaves nothing behind for the
    // next one. Work is skipped when Put fails, and either failure makes the result false.
    String_Byte_Server channel("channel", 4096, nullptr);
    channel.Connect(&port);
    return channel.Put(text) && channel.Work();
}

TEST_F(Pty_Line, CarriesBytesBothWaysAtTheSpeedSet) {
    // The speed follows the device path after a colon. 4800 differs from the 9600 used when none
    // is given, so the checks below prove that the suffix was taken.
    Serial_Port port(pty->Device_Path() + ":4800");
    Byte_Sink decoder;
    port.Connect(&decoder);
    port.Work();
    EXPECT_TRUE(Eventually([&] { return decoder.Got(CL_START); }));
    EXPECT_EQ(port.Get_Speed(), 4800u);
    EXPECT_EQ(pty->Line_Speed(), 4800u);

    const unsigned char reply[] = "$PASHR,PRT,A,5*hh\r\n";
    // The size less one keeps the literal's closing NUL off the line.
    ASSERT_TRUE(pty->Write(reply, sizeof reply - 1));
    EXPECT_TRUE(Eventually([&] { return decoder.Text() == "$PASHR,PRT,A,5*hh\r\n"; }));

    EXPECT_TRUE(Send_Through(port, "$PASHQ,PRT\r\n"));
    EXPECT_EQ(Read_All(), "$PASHQ,PRT\r\n");
    // Ten characters of command plus CR and LF make 12.
    EXPECT_EQ(port.Bytes_Written(), 12u);

    // Both ends are asked after each change: Get_Speed could return a remembered number, while
    // Line_Speed is read at the terminal's side.
    for (unsigned long baud : {110ul, 300ul, 600ul, 1200ul, 2400ul, 4800ul, 9600ul, 19200ul,
                               38400ul, 57600ul, 115200ul}) {
        EXPECT_TRUE(port.Set_Speed(baud)) << baud;
        EXPECT_EQ(port.Get_Speed(), baud);
        EXPECT_EQ(pty->Line_Speed(), baud);
    }
    EXPECT_TRUE(port.Set_Speed(0)) << "0 keeps the present speed";
    EXPECT_EQ(pty->Line_Speed(), 115200u);
    // A speed outside the list above is refused with one report, and the line stays at the last
    // good speed, 115200.
    EXPECT_FALSE(port.Set_Speed(14400));
    EXPECT_EQ(port.Get_Speed(), 115200u);
    EXPECT_EQ(reports.Count(5502), 1) << reports.Dump();
    port.Stop();
}

TEST_F(Pty_Line, ALostLineIsReportedAndEndsTheSource) {
    Serial_Port port(pty->Device_Path());
    Byte_Sink decoder;
    port.Connect(&decoder);
    port.Work();
    ASSERT_TRUE(Eventually([&] { return decoder.Got(CL_START); }));
    pty->Close();  // adapter unplugged
    // The loss is noticed in the background, so the test waits for the source to finish before it
    // looks at the end mark and the reports.
    EXPECT_TRUE(port.Wait_Finished(5.0));
    EXPECT_TRUE(decoder.Got(CL_END));
    EXPECT_TRUE(port.Line_Lost());
    ASSERT_EQ(reports.Count(5501), 1) << reports.Dump();
    EXPECT_EQ(reports.With_Number(5501)[0].args[0], pty->Device_Path());
    // Commands after the loss fail at once, without a second report.
    EXPECT_FALSE(Send_Through(port, "$PASHQ,PRT\r\n"));
    EXPECT_FALSE(port.Set_Speed(9600));
    EXPECT_EQ(reports.Count(5501), 1);
}

TEST(Serial_Port_Open, AMissingDeviceIsReportedAndEndsTheSource) {
    test_support::Report_Capture reports;
    // The report must name the device with the speed cut off, hence a suffix here that differs
    // from the expected argument.
    Serial_Port port("/dev/no-such-receiver:19200");
    Byte_Sink decoder;
    port.Connect(&decoder);
    port.Work();
    EXPECT_TRUE(port.Wait_Finished(5.0));
    EXPECT_TRUE(port.Input_Failed());
    EXPECT_TRUE(decoder.Got(CL_END));
    // A source that failed to open sends its end without a start, so a decoder must cope with
    // CL_END alone.
    EXPECT_FALSE(decoder.Got(CL_START));
    ASSERT_EQ(reports.Count(5500), 1) << reports.Dump();
    const Report r = reports.With_Number(5500)[0];
    EXPECT_EQ(r.args[0], "/dev/no-such-receiver");
    EXPECT_EQ(r.status, 3);
    // Neither a command nor a speed change tries the device again. A second try would add another
    // 5500 and break the count below.
    EXPECT_FALSE(Send_Through(port, "$PASHQ,PRT\r\n"));
    EXPECT_FALSE(port.Set_Speed(9600));
    EXPECT_EQ(reports.Count(5500), 1) << "a port is opened once";
}

TEST(Serial_Port_Open, AFileThatIsNoTerminalIsRefused) {
    test_support::Report_Capture reports;
    Serial_Port port("/dev/null");
    // The null device can be opened like a file, so the refusal has to come from the terminal
    // check. The second report argument carries that reason. Open is called directly here, so its
    // result is there at once.
    EXPECT_FALSE(port.Open());
    ASSERT_EQ(reports.Count(5500), 1);
    EXPECT_EQ(reports.With_Number(5500)[0].args[1], "not a serial device");
}

TEST(Serial_Port_Text, SplitsDeviceAndSpeed) {
    // Digits after the last colon are the speed, and without them it is 9600. In "usb-FTDI:if00"
    // the colon is followed by letters, so it stays in the name, while a bare colon at the end is
    // dropped. An unsupported speed is still split off and returned, with ok false, and so is an
    // empty device.
    struct Case {
        const char* text;
        const char* device;
        unsigned long baud;
        bool ok;
    } cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0", 9600, true},
        {"/dev/ttyUSB0:115200", "/dev/ttyUSB0", 115200, true},
        {"/dev/ttyS1:110", "/dev/ttyS1", 110, true},
        {"/dev/ttyS1:14400", "/dev/ttyS1", 14400, false},
        {"/dev/serial/by-id/usb-FTDI:if00", "/dev/serial/by-id/usb-FTDI:if00", 9600, true},
        {":9600", "", 9600, false},
        {"/dev/ttyS1:", "/dev/ttyS1", 9600, true},
    };
    for (const Case& c : cases) {
        Serial_Port::Device_Text t = Serial_Port::Parse(c.text);
        EXPECT_EQ(t.device, c.device) << c.text;
        EXPECT_EQ(t.baud, c.baud) << c.text;
        EXPECT_EQ(t.ok, c.ok) << c.text;
    }
}

TEST(Serial_Port_Text, ABadSpeedIsReportedAndThePortDoesNotOpen) {
    test_support::Report_Capture reports;
    Serial_Port port("/dev/ttyS1:14400");
    // The constructor already reports the bad speed as 5503. Open then fails with a 5500 of its
    // own, so one wrong text gives two different reports.
    EXPECT_EQ(reports.Count(5503), 1);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(reports.Count(5500), 1);
}

struct Tcp_Line : ::testing::Test {
    void SetUp() override {
        std::string why;
        // Port 0 lets the system pick a free port, so test runs don't collide. Address reads the
        // number back and is therefore usable only while the listener exists.
        listener = platform::Tcp_Listener::Open("127.0.0.1", 0, why);
        ASSERT_TRUE(listener) << why;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(listener->Port()); }
    test_support::Report_Capture reports;
    std::unique_ptr<platform::Tcp_Listener> listener;
};

TEST_F(Tcp_Line, CarriesBytesBothWaysAndHasNoLineSpeed) {
    Tcp_Port port(Address());
    Byte_Sink decoder;
    port.Connect(&decoder);
    port.Work();
    std::string why;
    auto bridge = listener->Accept(5000, why);
    ASSERT_TRUE(bridge) << why;
    const unsigned char reply[] = "$PASHR,ACK*3D\r\n";
    ASSERT_TRUE(bridge->Write(reply, sizeof reply - 1, why));
    EXPECT_TRUE(Eventually([&] { return decoder.Text() == "$PASHR,ACK*3D\r\n"; }));

    EXPECT_TRUE(Send_Through(port, "$PASHQ,RID\r\n"));
    std::string got;
    unsigned char buffer[64];
    // TCP keeps no message borders, so the 12 bytes may come in pieces. The assertion inside ends
    // the test when a read gives nothing, where the loop would otherwise spin for ever.
    while (got.size() < 12) {
        long n = bridge->Read(buffer, sizeof buffer, 2000, why);
        ASSERT_GT(n, 0) << why;
        got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "$PASHQ,RID\r\n");

    // Zero stands for "no line speed". Even Set_Speed(0), which a serial port accepts as "keep the
    // present one", is refused here, and without a report.
    EXPECT_EQ(port.Get_Speed(), 0u);
    EXPECT_FALSE(port.Set_Speed(9600));
    EXPECT_FALSE(port.Set_Speed(0));
    EXPECT_EQ(reports.Size(), 0u) << reports.Dump();

    bridge->Close();  // the bridge goes away
    EXPECT_TRUE(port.Wait_Finished(5.0));
    EXPECT_TRUE(decoder.Got(CL_END));
    EXPECT_EQ(reports.Count(5501), 1) << reports.Dump();
    EXPECT_FALSE(Send_Through(port, "$PASHQ,RID\r\n"));
}

TEST_F(Tcp_Line, ARefusedConnectionIsReported) {
    // The address is copied first, because Address reads the port number from the listener that
    // the next line destroys.
    std::string address = Address();
    listener.reset();  // nobody listens there any more
    Tcp_Port port(address, 1000);
    Byte_Sink decoder;
    port.Connect(&decoder);
    port.Work();
    EXPECT_TRUE(port.Wait_Finished(5.0));
    EXPECT_TRUE(decoder.Got(CL_END));
    ASSERT_EQ(reports.Count(5500), 1) << reports.Dump();
    // Unlike the serial port, which cuts off the speed, the report names the whole text, host and
    // port.
    EXPECT_EQ(reports.With_Number(5500)[0].args[0], address);
}

TEST(Tcp_Port_Text, NeedsHostAndPort) {
    EXPECT_TRUE(Tcp_Port::Parse("localhost:2101").ok);
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
    // removed from the host.
    EXPECT_EQ(Tcp_Port::Parse("[::1]:2101").host, "::1");
    EXPECT_EQ(Tcp_Port::Parse("bridge.local:5017").port, 5017);
    // Besides a missing part, the port number must be whole and in range: 0 and 70000 fall outside
    // 1 to 65535, and "21a" has a letter after its digits.
    for (const char* bad : {"localhost", ":2101", "host:", "host:0", "host:70000", "host:21a"})
        EXPECT_FALSE(Tcp_Port::Parse(bad).ok) << bad;
}

}  // namespace
