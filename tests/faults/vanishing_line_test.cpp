// A receiver line that goes away in the middle of a message: a network
// bridge that closes its connection, a serial adapter that is unplugged.
// The epochs that arrived whole are decoded, the cut message and the lost
// line are reported once each, the source ends, and nothing hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "decode/ashtech/models.h"
#include "fault_session.h"
#include "platform/clock.h"
#include "platform/ports/byte_line.h"
#include "platform/ports/pseudo_terminal.h"
#include "platform/ports/serial_port.h"
#include "platform/ports/tcp_port.h"
#include "support/record_collector.h"
#include "support/report_capture.h"

namespace {

constexpr int T0 = 300000;
constexpr size_t EPOCHS = 5;

bool Eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The receiver's output up to the cut: five whole epochs, then half of the
// first observation of the sixth.
wire::Bytes Until_The_Cut() {
    wire::Bytes s = fault_test::Start(T0);
    for (int t = T0; t < T0 + static_cast<int>(EPOCHS); ++t) wire::Append(s, fault_test::Epoch(t));
    const wire::Bytes next = fault_test::Epoch(T0 + static_cast<int>(EPOCHS));
    s.insert(s.end(), next.begin(), next.begin() + 60);
    return s;
}

// The far side of the line: it writes the receiver's bytes and then goes away.
struct Far_Side {
    std::function<bool(const wire::Bytes&)> write;
    std::function<void()> vanish;
};

class Vanishing_Line : public ::testing::Test {
  protected:
    // Decodes from the port what the far side writes, until it vanishes.
    void Decode(Line_Port& port, const std::function<Far_Side()>& connect) {
        std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
        decoder->Obs_Server::Connect(&epochs);
        decoder->Pos_Server::Connect(&positions);
        port.Connect(decoder.get());
        decoder->Connect(static_cast<Byte_Client*>(&port));
        port.Work();
        const Far_Side far = connect();
        ASSERT_TRUE(far.write(Until_The_Cut()));
        ASSERT_TRUE(Eventually([&] { return epochs.Count() == EPOCHS; })) << reports.Dump();
        far.vanish();
        ASSERT_TRUE(port.Wait_Finished(5.0)) << "the source ends";
        EXPECT_TRUE(port.Line_Lost());
        port.Stop();
        port.Disconnect();
        decoder->Disconnect();
    }
    void Expect_Everything_Whole_Decoded_And_The_Loss_Reported() {
        EXPECT_EQ(epochs.Count(), EPOCHS);
        EXPECT_EQ(positions.Count(), EPOCHS);
        EXPECT_EQ(reports.Count(5501), 1) << reports.Dump();
        ASSERT_EQ(reports.Count(252), 1) << "the cut observation\n" << reports.Dump();
        EXPECT_EQ(reports.With_Number(252)[0].args.back(), "MPC,");
    }

    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    test_support::Report_Capture reports;
    test_support::Obs_Collector epochs;
    test_support::Pos_Collector positions;
};

TEST_F(Vanishing_Line, NetworkBridgeClosesTheConnection) {
    std::string why;
    auto listener = platform::Tcp_Listener::Open("127.0.0.1", 0, why);
    ASSERT_TRUE(listener) << why;
    Tcp_Port port("127.0.0.1:" + std::to_string(listener->Port()), 2000);
    std::unique_ptr<platform::Byte_Line> bridge;
    Decode(port, [&] {
        std::string error;
        bridge = listener->Accept(5000, error);
        EXPECT_TRUE(bridge) << error;
        return Far_Side{[&](const wire::Bytes& b) {
                            std::string e;
                            return bridge && bridge->Write(b.data(), b.size(), e);
                        },
                        [&] { bridge->Close(); }};
    });
    Expect_Everything_Whole_Decoded_And_The_Loss_Reported();
}

TEST_F(Vanishing_Line, SerialAdapterIsUnplugged) {
    std::string why;
    std::unique_ptr<platform::Pseudo_Terminal> pty = platform::Pseudo_Terminal::Open(why);
    ASSERT_TRUE(pty) << why;
    Serial_Port port(pty->Device_Path() + ":115200");
    Decode(port, [&] {
        return Far_Side{[&](const wire::Bytes& b) { return pty->Write(b.data(), b.size()); },
                        [&] { pty->Close(); }};
    });
    Expect_Everything_Whole_Decoded_And_The_Loss_Reported();
}

}  // namespace
