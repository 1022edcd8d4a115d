// Start and stop of a receiver, against the emulator: the port search, the
// identification, the data output and the epochs that follow, the stop lines
// and the blind stop.
#include <gtest/gtest.h>

#include "control/emulated_receiver.h"
#include "decode/ashtech/models.h"
#include "support/record_collector.h"

namespace {

using control_test::Emulated_Receiver;
using emulator::Emulated_Model;

emulator::Emulator_Settings Receiver(Emulated_Model model, unsigned long speed) {
    emulator::Emulator_Settings s;
    s.model = model;
    s.speed = speed;
    return s;
}

struct Start_Stop : Emulated_Receiver {};

TEST_F(Start_Stop, InitFindsIdentifiesAndStartsTheReceiver) {
    // The receiver talks at 9600 while the port is given 4800, so Init has to search for the speed
    // before it can identify anything.
    Attach(Receiver(Emulated_Model::Z12, 9600), Ashtech_Z12::Construct(false), 4800);
    test_support::Obs_Collector epochs;
    decoder->Connect(&epochs);
    decoder->Set_Week_Reference(1459);

    // The second argument is the speed to end at, not the one to search from: the receiver is
    // found at 9600 and must be at 19200 afterwards.
    EXPECT_TRUE(decoder->Init(*port, 19200)) << reports.Dump();
    EXPECT_EQ(reports.Count(216), 1);
    EXPECT_EQ(reports.Count(232), 1);
    EXPECT_EQ(reports.Count(224), 1);
    EXPECT_EQ(reports.Count(229), 1);
    EXPECT_EQ(decoder->decoder_number, DN_Z12);
    EXPECT_EQ(decoder->initialising, 0);
    EXPECT_EQ(Rx().Speed(), 19200u);
    EXPECT_TRUE(Took("$PASHQ,RID"));
    for (const char* line : {"$PASHS,OUT,A,SAL,BIN", "$PASHS,OUT,A,MBN,PBN,SNV,BIN", "$PASHS,MSV,1",
                             "$PASHS,ZMD,A", "$PASHQ,ION"})
        EXPECT_TRUE(Took(line)) << line << Log_Dump();
    // Without data output the wait below could only run out, so the test stops here.
    ASSERT_TRUE(Rx().Output_On());

    // Epochs go on arriving as the receiver's seconds pass.
    ASSERT_TRUE(control_test::Eventually([&] {
        // Time is a fake clock that moves on here by half a second a poll, so epochs come as fast
        // as the test asks for them. Without this step the receiver's seconds would stand still.
        fake.Advance(0.5);
        return epochs.Count() >= 2;
    })) << reports.Dump();
    EPO_DATA first = epochs.Records()[0];
    // The week matches the reference set before Init.
    EXPECT_EQ(first.ReadGPSTime().Week(), 1459);
    EXPECT_EQ(first.ReadUint8Epo(1), 6) << "satellites";
}

TEST_F(Start_Stop, TheTypeCheckCorrectsTheReceiverNumber) {
    // Only the first case starts with the wrong number: a Z12 decoder, number 30, meets a Z-FX and
    // must end as 31. The other two must keep the number they were built with.
    struct Case {
        Emulated_Model receiver;
        // A plain function pointer needs lambdas that return exactly Ashtech*, hence the casts in
        // the table.
        Ashtech* (*make)();
        int number;
        const char* name;
    } cases[] = {
        {Emulated_Model::ZFX, [] { return static_cast<Ashtech*>(Ashtech_Z12::Construct(false)); },
         31, "Ashtech Z-FX"},
        {Emulated_Model::GG24, [] { return static_cast<Ashtech*>(Ashtech_GG24::Construct(false)); },
         25, "Ashtech GG24"},
        {Emulated_Model::Z18, [] { return static_cast<Ashtech*>(Ashtech_Z18::Construct(false)); },
         35, "Ashtech Z18"},
    };
    for (const Case& c : cases) {
        Attach(Receiver(c.receiver, 9600), c.make(), 9600);
        EXPECT_TRUE(decoder->Init(*port, 9600)) << c.name << reports.Dump();
        EXPECT_EQ(decoder->decoder_number, c.number) << c.name;
        EXPECT_STREQ(decoder->GetName(), c.name);
        // Called by hand to free the emulator and decoder before the next Attach. The framework
        // calls it once more after the test, so it has to stand a second call.
        TearDown();
        reports.Clear();
    }
}

TEST_F(Start_Stop, WithoutIdentificationInitFails) {
    emulator::Emulator_Settings s = Receiver(Emulated_Model::Z12, 9600);
    // The receiver is there but stays silent on the identification query, so Init must fail on
    // that and not on a missing line.
    s.answers_rid = false;
    Attach(s, Ashtech_Z12::Construct(false), 9600);
    EXPECT_FALSE(decoder->Init(*port, 9600));
    EXPECT_EQ(Rx().Count("$PASHQ,RID"), 1 + 8) << "the identification request and eight queries";
    bool reported = false;
    // The failure is looked for by file, status and code among the reports, since its place in the
    // list isn't fixed.
    for (const Report& r : reports.All())
        reported = reported || (r.file == "DECODE\\ASH_TYPE" && r.status == 3 && r.code == 59);
    EXPECT_TRUE(reported) << reports.Dump();
    // The flag must be cleared on failure too, or the decoder would go on as if it were still
    // starting.
    EXPECT_EQ(decoder->initialising, 0);
}

TEST_F(Start_Stop, StopSendsTheModelsStopLine) {
    Attach(Receiver(Emulated_Model::GG24, 9600), Ashtech_GG24::Construct(false), 9600);
    ASSERT_TRUE(decoder->Init(*port, 9600));
    ASSERT_TRUE(Rx().Output_On());
    // Drops the lines Init sent, so that the log holds what Stop sends.
    Rx().Clear_Log();
    EXPECT_TRUE(decoder->Stop());
    Settle();
    // The comparison covers number and order: one stop line for the decoder's own port A, then one
    // port query.
    EXPECT_EQ(Understood({"$PASHS", "$PASHQ,PRT"}),
              (std::vector<std::string>{"$PASHS,NME,ALL,A,OFF", "$PASHQ,PRT"}));
    EXPECT_FALSE(Rx().Output_On());
}

// With the port letter unknown, Stop can't address one port at a known speed. It goes through the
// model's speeds in rising order and sends the stop lines for its ports at each. The receiver sits
// at 2400, in the midst of both lists, and the 115200 given to the port is in neither.
TEST_F(Start_Stop, TheBlindStopWalksTheSpeeds) {
    struct Case {
        Emulated_Model receiver;
        Ashtech* (*make)();
        std::vector<unsigned long> speeds;
        std::vector<std::string> stops;
    } cases[] = {
        {Emulated_Model::Z12,
         [] { return static_cast<Ashtech*>(Ashtech_Z12::Construct(false)); },
         {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600},
         {"$PASHS,OUT,A", "$PASHS,OUT,B", "$PASHS,OUT,C", "$PASHS,OUT,D"}},
        {Emulated_Model::SCA12,
         [] { return static_cast<Ashtech*>(Ashtech_CA12::Construct(false)); },
         {300, 600, 1200, 2400, 4800, 9600, 19200},
         {"$PASHS,NME,ALL,A,OFF", "$PASHS,NME,ALL,B,OFF"}},
    };
    for (const Case& c : cases) {
        emulator::Emulator_Settings s = Receiver(c.receiver, 2400);
        s.output_on = true;
        Attach(s, c.make(), 115200);
        decoder->port_letter = ' ';  // never learnt
        EXPECT_TRUE(decoder->Stop());
        Settle();
        std::vector<unsigned long> stopped_at;
        // One report is made for each speed tried, with the speed as its second argument, so their
        // sequence shows the order of the walk and a repeated or skipped speed.
        for (const Report& r : reports.With_Number(221))
            stopped_at.push_back(std::stoul(r.args[1]));
        EXPECT_EQ(stopped_at, c.speeds);
        for (const std::string& stop : c.stops)
            EXPECT_EQ(Rx().Count(stop), static_cast<int>(c.speeds.size())) << stop << Log_Dump();
        // Port C must be stopped where the model has one: nine times for the Z12 with its four
        // ports, and not at all for the SCA12, whose list ends at B.
        EXPECT_EQ(Rx().Count("$PASHS,NME,ALL,C") + Rx().Count("$PASHS,OUT,C"),
                  c.stops.size() == 4 ? static_cast<int>(c.speeds.size()) : 0);
        EXPECT_FALSE(Rx().Output_On());
        TearDown();
        // Otherwise the first case's nine speeds would be counted again in the second.
        reports.Clear();
    }
}

TEST_F(Start_Stop, ASpeedChangeStopsAndRestartsTheRtcmOutput) {
    Attach(Receiver(Emulated_Model::Z12, 9600), Ashtech_Z12::Construct(false), 9600);
    ASSERT_TRUE(decoder->Init(*port, 9600));
    // The cast holds because a Z12 was attached. The RTCM calls belong to Ashtech_Real, not to the
    // base class.
    auto& real = static_cast<Ashtech_Real&>(*decoder);
    ASSERT_TRUE(real.RTCM_Set_Port(2));
    Settle();
    EXPECT_EQ(Rx().Rtcm_Port(), 'B');
    Rx().Clear_Log();
    // The correction output on B is stopped before the speed line and started again after it, so
    // the letter kept by the decoder has to survive the change. Code 7 is 38400 baud.
    EXPECT_TRUE(decoder->Set_Speed(38400));
    Settle();
    EXPECT_EQ(Understood({"$PASHS"}),
              (std::vector<std::string>{"$PASHS,RTC,OFF", "$PASHS,SPD,A,7", "$PASHS,RTC,BAS,B"}));
    EXPECT_EQ(Rx().Speed(), 38400u);
    EXPECT_EQ(Rx().Rtcm_Port(), 'B');

    // Stopping the RTCM output starts the data output again.
    Rx().Clear_Log();
    EXPECT_TRUE(real.RTCM_Stop());
    Settle();
    EXPECT_EQ(Rx().Rtcm_Port(), ' ');
    EXPECT_TRUE(Took("$PASHS,OUT,A,MBN,PBN,SNV,BIN"));
    EXPECT_TRUE(Rx().Output_On());
}

}  // namespace
