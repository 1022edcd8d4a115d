// The byte lines of the platform: TCP (a receiver behind a network bridge)
// both ways through a local listener, a waiting read ended from another
// thread, the far end's close; a serial device: the one the environment
// names (ASHTECH_TEST_SERIAL, a COM port on Windows), else a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "platform/ports/byte_line.h"
#include "platform/ports/pseudo_terminal.h"

namespace {

using platform::Byte_Line;

// Gathers bytes until want have arrived, the line fails, or 100 reads of 50 ms have passed, about
// five seconds at most. Each read offers the whole buffer, so more than want can come back;
// callers compare the full string, and surplus bytes fail the test just as lost ones do.
std::string Read_Some(Byte_Line& line, size_t want) {
    std::string got, why;
    unsigned char buffer[256];
    for (int i = 0; i < 100 && got.size() < want; ++i) {
        long n = line.Read(buffer, sizeof buffer, 50, why);
        // Must come before the append: a negative n cast to size_t would be an enormous length. A
        // read of 0 bytes is no error and merely uses up one round.
        if (n < 0) break;
        got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }
    return got;
}

// A local TCP connection: the client line and the line the listener accepted.
struct Connection {
    std::unique_ptr<Byte_Line> client, server;
    std::string why;

    // Port 0 lets the system pick a free port. Client and server are opened one after the other on
    // this thread, which works because the system completes the connection for a listening socket
    // before Accept is called. On failure server stays null and why tells the reason, so tests
    // check server before they touch client.
    Connection() {
        auto listener = platform::Tcp_Listener::Open("127.0.0.1", 0, why);
        if (!listener) return;
        client = platform::Make_Tcp_Line("127.0.0.1", listener->Port(), 2000);
        if (client->Open(why)) server = listener->Accept(2000, why);
    }
};

TEST(Ports, TcpLineCarriesBytesBothWaysAndSeesTheFarEndClose) {
    Connection connection;
    ASSERT_NE(connection.server, nullptr) << connection.why;
    Byte_Line* client = connection.client.get();
    Byte_Line* server = connection.server.get();
    std::string why;

    const std::string command = "$PASHQ,RID\r\n";
    ASSERT_TRUE(
        client->Write(reinterpret_cast<const unsigned char*>(command.data()), command.size(), why))
        << why;
    EXPECT_EQ(Read_Some(*server, command.size()), command);
    std::string reply(3000, '\0');
    // Since 7 is odd, i * 7 modulo 256 runs through all 256 byte values, zero and line ends
    // included. The 3000 bytes exceed the 256-byte buffer of Read_Some, so the reply takes at
    // least twelve reads to collect.
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(
        server->Write(reinterpret_cast<const unsigned char*>(reply.data()), reply.size(), why));
    EXPECT_EQ(Read_Some(*client, reply.size()), reply) << "binary bytes unchanged";
    // A network line has no speed: setting one is refused and Baud answers 0.
    EXPECT_FALSE(client->Set_Baud(9600, why));
    EXPECT_EQ(client->Baud(), 0u);

    server->Close();
    unsigned char byte;
    // 0 means that nothing has arrived yet, so the loop asks again, for at most 40 waits of 50 ms,
    // until the close comes through as a result of its own.
    long n = 0;
    for (int i = 0; i < 40 && n == 0; ++i) n = client->Read(&byte, 1, 50, why);
    EXPECT_EQ(n, Byte_Line::LINE_CLOSED) << why;
}

TEST(Ports, InterruptEndsAWaitingRead) {
    Connection connection;
    ASSERT_NE(connection.server, nullptr) << connection.why;
    Byte_Line* client = connection.client.get();

    // The future of std::async waits for its thread when destroyed, so a lost Interrupt would hold
    // the test until the read's own 20 seconds are over.
    auto reading = std::async(std::launch::async, [&] {
        unsigned char buffer[16];
        std::string read_why;
        return client->Read(buffer, sizeof buffer, 20000, read_why);
    });
    // The timeout is the wanted answer: the read has not returned by itself, so its later end can
    // be put down to Interrupt.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    client->Interrupt();
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // An interrupted read gives 0, like one that got nothing in its time, and not a negative
    // error.
    EXPECT_EQ(reading.get(), 0);
}

TEST(Ports, RefusedConnectionAndUnknownSerialDeviceTellWhy) {
    std::string why;
    auto listener = platform::Tcp_Listener::Open("127.0.0.1", 0, why);
    ASSERT_NE(listener, nullptr);
    const unsigned short port = listener->Port();
    // The port was free a moment ago and loses its listener here, so the connection below finds
    // nobody listening. The number has to be read before the reset.
    listener.reset();
    auto client = platform::Make_Tcp_Line("127.0.0.1", port, 1000);
    EXPECT_FALSE(client->Open(why));
    EXPECT_FALSE(why.empty());

    // Cleared so that the text of the refused connection cannot satisfy the check on the serial
    // line.
    why.clear();
    auto serial = platform::Make_Serial_Line("no-such-serial-device", 9600);
    EXPECT_FALSE(serial->Open(why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(platform::Serial_Baud_Supported(12345));
    EXPECT_TRUE(platform::Serial_Baud_Supported(115200));
}

TEST(Ports, SerialDeviceOpensTakesSpeedsAndReadsCanBeInterrupted) {
    // The device the environment names (a COM port on Windows), else a
    // pseudo-terminal whose far side sees the speeds and exchanges bytes.
    std::string why;
    // Stays null when the environment names a device; the parts that need a far side, the speed
    // seen there and the exchange of bytes, then drop out.
    std::unique_ptr<platform::Pseudo_Terminal> pty;
    std::string device;
    if (const char* named = std::getenv("ASHTECH_TEST_SERIAL")) {
        device = named;
    } else {
        pty = platform::Pseudo_Terminal::Open(why);
        if (!pty) GTEST_SKIP() << "ASHTECH_TEST_SERIAL names no device and " << why;
        device = pty->Device_Path();
    }
    auto line = platform::Make_Serial_Line(device, 115200);
    ASSERT_TRUE(line->Open(why)) << device << ": " << why;
    EXPECT_TRUE(line->Set_Baud(9600, why)) << why;
    EXPECT_EQ(line->Baud(), 9600u);
    if (pty) {
        EXPECT_EQ(pty->Line_Speed(), 9600u) << "the speed reached the device";
    }
    // 12345 is the speed that Serial_Baud_Supported denies above; an open line has to refuse it as
    // well.
    EXPECT_FALSE(line->Set_Baud(12345, why));
    EXPECT_TRUE(line->Set_Baud(115200, why)) << why;
    if (pty) {
        EXPECT_EQ(pty->Line_Speed(), 115200u);
        // Binary bytes unchanged both ways: no line editing, no flow control.
        std::string bytes = "$PASHR,RID\r\n";
        // Among these, 0x11 and 0x13 are XON and XOFF, which software flow control would swallow,
        // and 0x0d is the carriage return, which terminal input processing may turn into a
        // newline.
        for (int b : {0x00, 0x03, 0x0d, 0x11, 0x13, 0x1a, 0x7f, 0xff})
            bytes += static_cast<char>(b);
        ASSERT_TRUE(pty->Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(Read_Some(*line, bytes.size()), bytes);
        ASSERT_TRUE(
            line->Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), why))
            << why;
        // The loop of Read_Some again, as the pseudo-terminal's Read has no argument for the
        // reason.
        std::string back;
        unsigned char buffer[256];
        for (int i = 0; i < 100 && back.size() < bytes.size(); ++i) {
            const long n = pty->Read(buffer, sizeof buffer, 50);
            if (n < 0) break;
            back.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        }
        EXPECT_EQ(back, bytes);
    }

    auto reading = std::async(std::launch::async, [&] {
        unsigned char buffer[4096];
        std::string read_why;
        long n;
        // Bytes the far side sends are read; then the wait is interrupted.
        while ((n = line->Read(buffer, sizeof buffer, 20000, read_why)) > 0) {
        }
        return n;
    });
    // Gives the other thread time to enter its read, so that Interrupt meets a waiting one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    line->Interrupt();
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The loop above leaves only with n at 0 or below, so this holds for 0 alone; an error would
    // be negative.
    EXPECT_GE(reading.get(), 0);
    line->Close();
}

}  // namespace
