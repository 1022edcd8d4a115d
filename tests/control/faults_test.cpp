// Faults on the line while a receiver is driven: it falls silent, its line
// is cut, its device does not exist. Each is reported; nothing hangs.
#include <gtest/gtest.h>

#include "control/emulated_receiver.h"
#include "decode/ashtech/models.h"
#include "support/record_collector.h"

namespace {

using control_test::Emulated_Receiver;

struct Faults : Emulated_Receiver {
    // Brings the receiver to the state each fault starts from: initialised and delivering epochs.
    // The reports are cleared at the end, so that the counts in the tests cover the fault alone.
    void Start_Receiver() {
        emulator::Emulator_Settings s;
        Attach(s, Ashtech_Z12::Construct(false), 9600);
        decoder->Connect(&epochs);
        decoder->Set_Week_Reference(1459);
        ASSERT_TRUE(decoder->Init(*port, 9600)) << reports.Dump();
        ASSERT_TRUE(control_test::Eventually([&] {
            // The condition itself moves the fake clock on by half a second per poll; the emulated
            // receiver times its epochs by that clock and would send none if it stood still.
            fake.Advance(0.5);
            return epochs.Count() >= 1;
        }));
        reports.Clear();
    }
    // Outlives its use by the decoder, because the base's TearDown destroys the decoder before the
    // members of this struct go.
    test_support::Obs_Collector epochs;
};

TEST_F(Faults, AReceiverThatFallsSilentIsNotFoundAgain) {
    Start_Receiver();
    Rx().Set_Silent(true);
    EXPECT_FALSE(decoder->Init(*port, 9600));
    EXPECT_EQ(reports.Count(230), 2) << "both port searches fail";
    EXPECT_EQ(reports.Count(217), 1);
    EXPECT_EQ(reports.Count(219), 1);
    EXPECT_EQ(reports.Count(220), 1);
    // The flag must return to zero on a failed start too.
    EXPECT_EQ(decoder->initialising, 0);
}

TEST_F(Faults, ACutLineIsReportedAndCommandsFail) {
    Start_Receiver();
    Rx().Drop_Line();
    ASSERT_TRUE(port->Wait_Finished(5.0));
    EXPECT_EQ(reports.Count(5501), 1) << reports.Dump();
    EXPECT_FALSE(decoder->Stop());
    EXPECT_FALSE(decoder->Init(*port, 9600));
    EXPECT_EQ(decoder->initialising, 0);
    // Commands on the dead line fail without reporting the cut a second time.
    EXPECT_EQ(reports.Count(5501), 1);
}

TEST(Fault_Device, AMissingDeviceFailsTheStartWithAClearError) {
    test_support::Report_Capture reports;
    platform::Fake_Clock clock;
    platform::Scoped_Clock use(clock);
    Serial_Port port("/dev/no-such-receiver:9600");
    std::unique_ptr<Ashtech> decoder(Ashtech_Z12::Construct(false));
    port.Connect(decoder.get());
    decoder->Connect(static_cast<Byte_Client*>(&port));
    port.Work();
    EXPECT_FALSE(decoder->Init(port, 9600));
    ASSERT_EQ(reports.Count(5500), 1) << reports.Dump();
    // The report names the device without the ":9600" that followed it.
    EXPECT_EQ(reports.With_Number(5500)[0].args[0], "/dev/no-such-receiver");
    EXPECT_TRUE(port.Wait_Finished(5.0));
    decoder->Disconnect();
    port.Disconnect();
}

}  // namespace
