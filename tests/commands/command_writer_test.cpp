// The one writer of command lines: upper-casing, the wait after each line,
// the port query while the receiver's speed is unknown, and its failures.
#include <string>
#include <vector>

#include "commands/command_fixture.h"

namespace commands_test {
namespace {

using Writer = Command_Test;

const char* const THREE_LINES = "$pashq,rid\r\n$pashs,elm,%2.2d\r\n$pashq,ion\r\n";

TEST_F(Writer, SendsTheTextUpperCaseLineByLineWithTheWaitOfEachLine) {
    Open_Z12& d = Attach(new Open_Z12());
    EXPECT_EQ(d.Command(THREE_LINES, 7), 1);
    EXPECT_EQ(port.Texts(),
              (std::vector<std::string>{"$PASHQ,RID\r\n", "$PASHS,ELM,07\r\n", "$PASHQ,ION\r\n"}));
    // Line feeds at 11, 26 and 38: 11000 x index / 9600 + 50.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{62, 79, 93}));
    EXPECT_EQ(port.Times(), (std::vector<unsigned long long>{0, 62, 141}));
}

TEST_F(Writer, WaitsFollowTheReceiverPortSpeed) {
    struct Case {
        char speed_code;
        std::vector<unsigned long> sleeps;
    };
    for (const Case& c :
         {Case{'0', {453, 1003, 1443}}, Case{'4', {75, 109, 137}}, Case{'9', {51, 52, 53}}}) {
        clock.Clear_Sleeps();
        Open_Z12& d = Attach(new Open_Z12(), 'B', c.speed_code);
        EXPECT_EQ(d.Command(THREE_LINES, 7), 1);
        EXPECT_EQ(clock.Sleeps(), c.sleeps) << "speed code " << c.speed_code;
    }
}

TEST_F(Writer, TextWithoutLineFeedGoesOutWithTheFinalWorkAndNoWait) {
    Open_Z12& d = Attach(new Open_Z12());
    EXPECT_EQ(d.Command("$pashq,prt"), 1);
    EXPECT_EQ(port.Text(), "$PASHQ,PRT");
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(Writer, AsksForThePortFirstWhileTheSpeedIsUnknown) {
    Open_Z12& d = Attach(new Open_Z12(), ' ');
    EXPECT_EQ(d.Command("$PASHQ,RID\r\n"), 1);
    EXPECT_EQ(port.Texts(), (std::vector<std::string>{"$PASHQ,PRT\r\n", "$PASHQ,RID\r\n"}));
    // 50 after the port query, then the line at 9600.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{50, 62}));
}

TEST_F(Writer, WithoutReceiverControlSendsNothingWhileTheSpeedIsUnknown) {
    Open_Z12& d = Attach(new Open_Z12(true), ' ');
    EXPECT_EQ(d.Command("$PASHQ,RID\r\n"), 1);
    EXPECT_TRUE(d.Get_RID());
    EXPECT_EQ(port.Text(), "");
    EXPECT_TRUE(clock.Sleeps().empty());

    d.port_letter = 'A';
    d.port_speed_code = '5';
    EXPECT_TRUE(d.Get_RID());
    EXPECT_EQ(port.Text(), "$PASHQ,RID\r\n");
}

TEST_F(Writer, RefusesWhatCannotBeSent) {
    Open_Z12& d = Attach(new Open_Z12());
    const char* no_format = nullptr;
    EXPECT_EQ(d.Command(no_format), 0);
    EXPECT_EQ(d.Command("%s", std::string(2049, 'q').c_str()), 0);
    EXPECT_EQ(port.Text(), "");
    EXPECT_EQ(reports.Count(5300), 1) << reports.Dump();

    // An empty text is nothing to send, and succeeds.
    EXPECT_EQ(d.Command("%s", ""), 1);
    EXPECT_EQ(port.Text(), "");

    // 2048 characters is the longest text.
    EXPECT_EQ(d.Command("%s", std::string(2048, 'q').c_str()), 1);
    EXPECT_EQ(port.Text(), std::string(2048, 'Q'));
}

TEST_F(Writer, WithoutAPortNothingIsWritten) {
    Open_Z12& d = Attach(new Open_Z12());
    d.Disconnect();
    EXPECT_EQ(d.Command("$PASHQ,RID\r\n"), 0);
    EXPECT_FALSE(d.Get_RID());
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(Writer, StopsAtTheFirstRefusedLine) {
    Open_Z12& d = Attach(new Open_Z12());
    port.Set_Failing(true);
    EXPECT_EQ(d.Command(THREE_LINES, 7), 0);
    // One delivery was tried; no later line and no later wait.
    int deliveries = 0;
    for (CL_Mesg code : port.Codes()) deliveries += code == CL_DATA_READY;
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{62}));
}

}  // namespace
}  // namespace commands_test
