// The search for the receiver's port at start-up, against the emulator.
#include <gtest/gtest.h>

#include "control/emulated_receiver.h"
#include "decode/ashtech/models.h"

namespace {

using control_test::Emulated_Receiver;
// The source name carried by the reports of the port search, with which Numbers leaves out reports
// from other files.
const char* const REAL = "DECODE\\ASH_REAL";

struct Port_Search : Emulated_Receiver {
    emulator::Emulator_Settings Z12_At(unsigned long speed) {
        emulator::Emulator_Settings s;
        s.speed = speed;
        return s;
    }
    // Each attempt is one report 222, with the attempt number first and the speed second; this
    // lists the speeds in the order they were tried.
    std::vector<unsigned long> Attempt_Speeds() const {
        std::vector<unsigned long> speeds;
        for (const Report& r : reports.With_Number(222)) speeds.push_back(std::stoul(r.args[1]));
        return speeds;
    }
};

TEST_F(Port_Search, FindsTheReceiverFromTheTopAndSwitchesToTheWantedSpeed) {
    Attach(Z12_At(9600), Ashtech_Z12::Construct(false), 4800);
    EXPECT_TRUE(decoder->Init_Port(*port, 19200)) << reports.Dump();
    // One 232 opens the pass, a 222 follows for each speed tried, 224 marks the switch and 229 the
    // port found. The receiver at 9600 is reached on the fifth attempt, after 115200, 57600, 38400
    // and 19200.
    EXPECT_EQ(Numbers(REAL), (std::vector<int>{232, 222, 222, 222, 222, 222, 224, 229}))
        << reports.Dump();
    EXPECT_EQ(Attempt_Speeds(), (std::vector<unsigned long>{115200, 57600, 38400, 19200, 9600}));
    EXPECT_EQ(reports.With_Number(222)[4].args[0], "5") << "attempt number";
    EXPECT_EQ(reports.With_Number(224)[0].args,
              (std::vector<std::string>{"Ashtech Z12", "9600", "19200"}));
    EXPECT_EQ(Rx().Speed(), 19200u);
    EXPECT_EQ(port->Get_Speed(), 19200u);
    EXPECT_EQ(decoder->port_letter, 'A');
    // Code 6 is 19200: the decoder holds the code of the new speed, not of the one where it found
    // the receiver.
    EXPECT_EQ(decoder->port_speed_code, '6');
}

TEST_F(Port_Search, AReceiverAtTheWantedSpeedIsTakenAsFound) {
    Attach(Z12_At(38400), Ashtech_Z12::Construct(false), 9600);
    EXPECT_TRUE(decoder->Init_Port(*port, 38400));
    // Found on the third attempt at the speed already wanted, so 228 stands where a switch would
    // give 224.
    EXPECT_EQ(Numbers(REAL), (std::vector<int>{232, 222, 222, 222, 228, 229})) << reports.Dump();
    EXPECT_EQ(reports.With_Number(228)[0].args[1], "38400");
}

TEST_F(Port_Search, TheSca12SearchStartsAt38400) {
    emulator::Emulator_Settings s = Z12_At(4800);
    s.model = emulator::Emulated_Model::SCA12;
    Attach(s, Ashtech_CA12::Construct(false), 9600);
    EXPECT_TRUE(decoder->Init_Port(*port, 4800));
    EXPECT_EQ(Attempt_Speeds(), (std::vector<unsigned long>{38400, 19200, 9600, 4800}));
}

TEST_F(Port_Search, AReceiverThatTalksButNeverAnswersIsResetAndTheSearchFails) {
    emulator::Emulator_Settings s = Z12_At(9600);
    s.output_on = true;
    // The receiver streams data but leaves the port query unanswered, so the search can hear it
    // without learning its port.
    s.answers_port_query = false;
    // Starting at another speed, the decoder sees no reply header to quieten first.
    Attach(s, Ashtech_Z12::Construct(false), 4800);
    EXPECT_FALSE(decoder->Init_Port(*port, 9600));
    EXPECT_EQ(reports.Count(232), 2) << "two passes";
    // Two passes of ten speeds each, as no attempt ends the search early.
    EXPECT_EQ(reports.Count(222), 20);
    EXPECT_EQ(reports.Count(230), 1);
    ASSERT_GE(reports.Count(223), 1) << reports.Dump();
    // Data was heard at 9600, so that is the speed this report must name.
    EXPECT_EQ(reports.With_Number(223)[0].args[0], "9600");
    // The reset and stop sequences reached the receiver at its speed.
    EXPECT_GE(Understood({"$PASHS,RST"}).size(), 2u);
    // The port letter is unknown, so the output has to be stopped on each of the four ports by
    // name.
    for (const char* stop : {"$PASHS,OUT,A", "$PASHS,OUT,B", "$PASHS,OUT,C", "$PASHS,OUT,D"})
        EXPECT_TRUE(Took(stop)) << stop;
    EXPECT_FALSE(Rx().Output_On());
}

TEST_F(Port_Search, WithoutAWantedSpeedThePortsOwnSpeedIsTaken) {
    Attach(Z12_At(9600), Ashtech_Z12::Construct(false), 4800);
    EXPECT_TRUE(decoder->Init_Port(*port, 0));
    // Report 277 takes the place of the search: there is no 222, so no speed is tried. The port
    // stays at 4800 even though the receiver is at 9600.
    EXPECT_EQ(Numbers(REAL), (std::vector<int>{277, 229}));
    EXPECT_EQ(port->Get_Speed(), 4800u);
}

}  // namespace
