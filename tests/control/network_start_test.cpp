// A receiver behind a network bridge: its serial speed is the bridge's, so
// neither the start nor the stop changes it; only the user's request does.
#include <gtest/gtest.h>

#include "decode/ashtech/models.h"
#include "platform/clock.h"
#include "platform/ports/byte_line.h"
#include "platform/ports/tcp_port.h"
#include "support/report_capture.h"

namespace {

// The test plays the bridge: it listens on the local machine, lets the port connect and then reads
// what the decoder sends. It never replies, so a port letter that a test needs has to be set by
// hand.
struct Network_Start : ::testing::Test {
    void SetUp() override {
        fake.Yield_On_Sleep(true);
        std::string why;
        // Port 0 lets the system pick a free one, which is then read back for the address below.
        listener = platform::Tcp_Listener::Open("127.0.0.1", 0, why);
        ASSERT_TRUE(listener) << why;
        port = std::make_unique<Tcp_Port>("127.0.0.1:" + std::to_string(listener->Port()));
        port->Connect(decoder.get());
        decoder->Connect(static_cast<Byte_Client*>(port.get()));
        port->Work();
        bridge = listener->Accept(5000, why);
        ASSERT_TRUE(bridge) << why;
    }
    void TearDown() override {
        // Both links are cut before the members are destroyed, as the port goes before the decoder
        // that refers to it.
        decoder->Disconnect();
        port->Disconnect();
        port->Stop();
    }
    // What reached the bridge so far.
    std::string Received() {
        std::string text, why;
        unsigned char buffer[512];
        long n;
        // Reads until nothing more comes within the time limit. The bytes are consumed, so each
        // test calls this once, after its last command, and keeps the result.
        while ((n = bridge->Read(buffer, sizeof buffer, 100, why)) > 0)
            text.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        return text;
    }

    test_support::Report_Capture reports;
    platform::Fake_Clock fake;
    // Declared after the clock it installs and before the decoder, which is therefore constructed
    // with the fake clock in place.
    platform::Scoped_Clock use{fake};
    std::unique_ptr<platform::Tcp_Listener> listener;
    std::unique_ptr<Ashtech> decoder{Ashtech_Z12::Construct(false)};
    std::unique_ptr<Tcp_Port> port;
    std::unique_ptr<platform::Byte_Line> bridge;
};

TEST_F(Network_Start, ASilentReceiverIsAskedAndStoppedButNeverSwitched) {
    // A speed of 0 means none is wanted. The start fails for lack of an answer, yet the stop still
    // succeeds.
    EXPECT_FALSE(decoder->Init(*port, 0));
    EXPECT_TRUE(decoder->Stop());
    const std::string sent = Received();
    EXPECT_NE(sent.find("$PASHQ,PRT"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$PASHS,OUT,A"), std::string::npos) << "stopped: " << sent;
    EXPECT_EQ(sent.find("SPD"), std::string::npos) << sent;
}

TEST_F(Network_Start, TheUsersSpeedGoesToTheReceiverAlone) {
    decoder->port_letter = 'B';
    decoder->port_speed_code = '5';
    EXPECT_TRUE(decoder->Set_Receiver_Speed(38400));
    // 12345 has no speed code, so it is refused and nothing is sent for it.
    EXPECT_FALSE(decoder->Set_Receiver_Speed(12345));
    const std::string sent = Received();
    const std::string line = "$PASHS,SPD,B,7\r\n";
    ASSERT_NE(sent.find(line), std::string::npos) << sent;
    // Searches from the end of the line just found, which proves there is no second speed command.
    EXPECT_EQ(sent.find("SPD", sent.find(line) + line.size()), std::string::npos) << sent;
    EXPECT_EQ(decoder->port_speed_code, '7');
    EXPECT_EQ(port->Get_Speed(), 0u) << "the PC's line is not touched";
}

}  // namespace
