// Commands from two threads at once: the test's thread drives the receiver
// while the reader thread asks for what a message showed missing. Each
// command line reaches the port whole, whichever thread sent it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "control/byte_sink.h"
#include "decode/ashtech/models.h"
#include "platform/clock.h"
#include "support/report_capture.h"

namespace {

TEST(Concurrent_Commands, LinesFromTwoThreadsNeverMix) {
    platform::Fake_Clock fake;
    fake.Yield_On_Sleep(true);
    platform::Scoped_Clock use(fake);
    test_support::Report_Capture reports;
    control_test::Byte_Sink port;
    std::unique_ptr<Ashtech> decoder(Ashtech_Z12::Construct(false));
    decoder->Connect(static_cast<Byte_Client*>(&port));
    decoder->port_letter = 'A';  // as the receiver's port reply sets them
    decoder->port_speed_code = '5';

    constexpr int ROUNDS = 300;
    std::thread reader([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            decoder->Get_UTC_IONO();
            decoder->SendString("\\$PASHQ,PRT\r\n");
        }
    });
    for (int i = 0; i < ROUNDS; ++i) decoder->Receiver_Set_Elevation(10);
    reader.join();
    decoder->Disconnect();

    std::set<std::string> expected = {"$PASHQ,ION", "$PASHQ,PRT", "$PASHS,ELM,10"};
    std::istringstream lines(port.Text());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ASSERT_TRUE(expected.count(line)) << "a mixed line: " << line;
    }
    EXPECT_EQ(count, 3 * ROUNDS);
}

}  // namespace
