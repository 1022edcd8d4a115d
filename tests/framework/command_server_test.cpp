/*
 * Checks how a decoder turns a command text into bytes on its port. SendString formats the text
 * first, then walks it: plain characters are buffered, escapes are translated, and a pause pushes
 * the buffer out before the clock sleeps. The recording port stamps its chunks from the same fake
 * clock that logs the sleeps, so the order of bytes and pauses can be compared without real
 * waiting. The later tests cover refused sends, port speed, the combined data request, satellite
 * switches and class names.
 */
#include "decode/framework/command_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_doubles.h"
#include "platform/kernel/reports.h"

namespace {

using framework_test::Recording_Port;
using Chunk = Recording_Port::Chunk;
using Receiver = framework_test::Test_Decoder<GPS_GLONASS_Decoder>;

// Members are built in the order they are declared: the clock must precede the port, which keeps
// its address, and the decoder comes last so that it is destroyed while the port still exists.
class CommandServerTest : public ::testing::Test {
  protected:
    CommandServerTest() { dec.Connect(static_cast<Byte_Client*>(&port)); }

    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped_clock{clock};
    Collecting_Report_Sink reports;
    Scoped_Report_Sink scoped_reports{reports};
    Recording_Port port{&clock};
    Receiver dec;
};

struct Escape_Case {
    const char* text;
    std::string sent;
    // The sleeps expected, in order; empty means that the text must not pause at all.
    std::vector<unsigned long> sleeps;
};

// A hex escape shifts in digit after digit and keeps the low 8 bits: \x1DA goes 0x01, 0x1D, 0x1DA
// and ends as 0xDA. The expected text with a zero byte is built with an explicit length, because a
// plain literal would end at the zero.
TEST_F(CommandServerTest, EscapesOfEveryKind) {
    const Escape_Case cases[] = {
        {"PASHQ,RID", "PASHQ,RID", {}},
        {"#", "\n", {}},
        {"~", "\r", {}},
        {"$", "", {1000}},
        {"&", "", {1000}},
        {"\\\\", "\\", {}},
        {"\\#", "#", {}},
        {"\\$", "$", {}},
        {"\\&", "&", {}},
        {"\\~", "~", {}},
        {"\\n\\r", "\n\r", {}},
        {"\\x41", "A", {}},
        {"\\X7e", "~", {}},
        // The digits run on, each step kept to 8 bits: one byte, never CR LF.
        {"\\x0d0a", "\x0A", {}},
        {"\\x1DA", "\xDA", {}},
        {"\\x0d~", "\x0D\r", {}},  // the first other character is handled normally
        {"\\x141", "A", {}},       // kept to 8 bits
        {"\\x00Z", std::string("\0Z", 2), {}},
        {"\\xg", "g", {}},  // no digit: the next character unchanged
        {"\\x#", "#", {}},  // ... even an escape character
        {"\\x", "", {}},
        {"\\q", "\\q", {}},  // the backslash, then the next character
        {"\\#x\\", "#x\\", {}},
        {"a\\\\#", "a\\\n", {}},
        {"\\$PASHQ,RID~#", "$PASHQ,RID\r\n", {}},
        {"$$&", "", {1000, 1000, 1000}},
    };
    for (const auto& c : cases) {
        port.chunks.clear();
        clock.Clear_Sleeps();
        // The text goes in as an argument of "%s", yet its escapes are still translated, since
        // escaping works on the formatted result.
        EXPECT_TRUE(dec.SendString("%s", c.text)) << c.text;
        EXPECT_EQ(port.All_Bytes(), c.sent) << c.text;
        EXPECT_EQ(clock.Sleeps(), c.sleeps) << c.text;
    }
    // Malformed escapes, such as a lone backslash at the end, are sent on without a report.
    EXPECT_TRUE(reports.Reports().empty());
}

// '$' pushes out what is buffered before the pause; the rest follows after it.
TEST_F(CommandServerTest, PauseComesAfterThePushOut) {
    // AB leaves at time 0, the '$' sleeps 1000, the command leaves at 1000, the '&' sleeps again,
    // and C leaves at 2000 when the text ends.
    ASSERT_TRUE(dec.SendString("AB$PASHQ,RID#&C"));
    const std::vector<Chunk> expected = {{"AB", 0}, {"PASHQ,RID\n", 1000}, {"C", 2000}};
    EXPECT_EQ(port.chunks, expected);
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{1000, 1000}));
}

TEST_F(CommandServerTest, FormatsBeforeEscaping) {
    // The formatted text is "$PASHS,ELM,07#": the '#' that came from an argument becomes a line
    // feed, and the leading '$' pauses with nothing buffered, so it adds no chunk.
    ASSERT_TRUE(dec.SendString("$PASHS,ELM,%02d%s", 7, "#"));
    const std::vector<Chunk> expected = {{"PASHS,ELM,07\n", 1000}};
    EXPECT_EQ(port.chunks, expected);
}

TEST_F(CommandServerTest, LongestTextThatFitsIsSentWhole) {
    const std::string fits(Command_Server::SEND_BUFFER_SIZE - 1, 'A');
    EXPECT_TRUE(dec.SendString("%s", fits.c_str()));
    EXPECT_EQ(port.All_Bytes(), fits);
    EXPECT_FALSE(reports.Has(5010));
}

TEST_F(CommandServerTest, TooLongTextIsReportedAndNothingSent) {
    for (size_t length : {size_t{Command_Server::SEND_BUFFER_SIZE}, size_t{5000}}) {
        reports.Clear();
        std::string text(length, 'A');
        // The leading '$' would cause a sleep if any of the text were processed, so the empty
        // sleep list shows that the length is checked first.
        text[0] = '$';
        EXPECT_FALSE(dec.SendString("%s", text.c_str())) << length;
        EXPECT_TRUE(port.chunks.empty()) << length;
        EXPECT_TRUE(clock.Sleeps().empty()) << length;
        auto found = reports.With_Number(5010);
        ASSERT_EQ(found.size(), 1u) << length;
        EXPECT_EQ(found[0].status, REPORT_ERROR);
        EXPECT_EQ(found[0].file, "DECODE\\DECODER");
        ASSERT_FALSE(found[0].args.empty());
        // The report carries the full formatted length, 5000 for the second case, not the length
        // cut to the buffer.
        EXPECT_EQ(found[0].args[0], std::to_string(length));
    }
}

TEST_F(CommandServerTest, FailuresStopSending) {
    const char* no_format = nullptr;
    EXPECT_FALSE(dec.SendString(no_format));

    // The port refuses: the first push-out fails, no pause, nothing more.
    port.accept = false;
    EXPECT_FALSE(dec.SendString("AB$CD"));
    EXPECT_TRUE(clock.Sleeps().empty());
    port.accept = true;
    // Nothing of the refused text stays buffered: neither AB nor CD appears in front of the E.
    EXPECT_TRUE(dec.SendString("E"));
    EXPECT_EQ(port.All_Bytes(), "E");

    // No port at all.
    dec.Disconnect();
    EXPECT_FALSE(dec.SendString("PASHQ,RID#"));
}

TEST_F(CommandServerTest, SpeedGoesToThePort) {
    port.speed_result = false;
    EXPECT_FALSE(dec.Set_Speed(9600));
    port.speed_result = true;
    EXPECT_TRUE(dec.Set_Speed(38400));
    // The refused speed was also handed to the port; only the result tells the caller that it was
    // not accepted.
    EXPECT_EQ(port.speeds, (std::vector<unsigned long>{9600, 38400}));
    EXPECT_EQ(dec.Get_Speed(), 38400u);

    dec.Disconnect();
    // Without a port, setting fails and the speed reads as 0 instead of the last one set; the port
    // sees no third call.
    EXPECT_FALSE(dec.Set_Speed(115200));
    EXPECT_EQ(dec.Get_Speed(), 0u);
    EXPECT_EQ(port.speeds.size(), 2u);
}

TEST_F(CommandServerTest, OrgFileDataAsksForAllThreeInOrder) {
    struct Case {
        bool utc, eph, alm, result;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    // One failed request makes the whole result false but does not stop the others: even when the
    // UTC request fails, the other two follow, with a sleep of 100 between neighbours, hence two
    // sleeps for three requests.
    for (const auto& c : cases) {
        dec.calls.clear();
        clock.Clear_Sleeps();
        dec.utc_result = c.utc;
        dec.eph_result = c.eph;
        dec.alm_result = c.alm;
        EXPECT_EQ(dec.Get_OrgFileData(), c.result);
        EXPECT_EQ(dec.calls, (std::vector<std::string>{"utc", "eph", "alm"}));
        EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{100, 100}));
    }
}

TEST_F(CommandServerTest, SatelliteSwitchesGoThroughReceiverSat) {
    EXPECT_TRUE(dec.Receiver_Enable_Sat(5));
    EXPECT_TRUE(dec.Receiver_Disable_Sat(12));
    using Call = Receiver::Sat_Call;
    EXPECT_EQ(dec.sat_calls, (std::vector<Call>{{5, true, false}, {12, false, false}}));
}

TEST_F(CommandServerTest, NameAndInheritance) {
    EXPECT_STREQ(Command_Server::ClassName(), "Command-Server for Receiver");
    const Command_Server& server = dec;
    // The qualified call runs Command_Server's own check whatever the decoder overrides. Names are
    // compared with the ClassName text, so the C++ identifier Command_Server does not match.
    for (const char* name :
         {"Command-Server for Receiver", "String_Byte_Server", "Byte_Server", "Object"})
        EXPECT_TRUE(server.Command_Server::IsInheritedFrom(name)) << name;
    EXPECT_FALSE(server.Command_Server::IsInheritedFrom("Command_Server"));
}

}  // namespace
