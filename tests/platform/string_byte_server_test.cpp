/*
 * Checks the buffered command channel: Put and Putf collect bytes, and Work hands them to the
 * connected port in one go. Recording_Port stands in for the port and keeps what was written, so
 * the tests can compare it with what was put in. They cover failed sends, size limits and two
 * threads sharing one channel; the last test checks the recording port itself.
 */
#include "platform/kernel/string_byte_server.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/recording_port.h"

namespace {

using test_support::Recording_Port;

TEST(StringByteServer, PutAndWorkHandTheBytesToThePort) {
    String_Byte_Server channel("Command", 4096, nullptr);
    Recording_Port port;
    ASSERT_TRUE(channel.Connect(&port));
    EXPECT_TRUE(channel.Put('$'));
    EXPECT_TRUE(channel.Put("PASHS,"));
    EXPECT_TRUE(channel.Putf("ELM,%02d\r\n", 7));
    EXPECT_EQ(port.Text(), "");  // nothing leaves before Work
    EXPECT_TRUE(channel.Work());
    EXPECT_EQ(port.Text(), "$PASHS,ELM,07\r\n");
    EXPECT_EQ(channel.Available(), 0);

    EXPECT_TRUE(channel.Work());  // nothing buffered: nothing sent, still fine
    EXPECT_TRUE(channel.Put(""));
    EXPECT_TRUE(channel.Put('\0'));  // a zero byte is a byte like any other
    EXPECT_TRUE(channel.Work());
    // The length is given because the literal contains a zero byte: 15 characters of text plus
    // that zero make 16.
    EXPECT_EQ(port.Text(), std::string("$PASHS,ELM,07\r\n\0", 16));
}

TEST(StringByteServer, WorkWithoutClientFailsAndDropsTheBytes) {
    String_Byte_Server channel("Command", 4096, nullptr);
    EXPECT_TRUE(channel.Put("$PASHQ,PRT\r\n"));
    // Work empties the buffer even when it fails; otherwise this line would go out to the port
    // connected just afterwards.
    EXPECT_FALSE(channel.Work());
    Recording_Port port;
    channel.Connect(&port);
    EXPECT_TRUE(channel.Work());
    EXPECT_EQ(port.Text(), "");
}

TEST(StringByteServer, PortThatRefusesMakesWorkFail) {
    String_Byte_Server channel("Command", 4096, nullptr);
    Recording_Port port;
    channel.Connect(&port);
    port.Set_Failing(true);
    channel.Put("$PASHS,RST\r\n");
    EXPECT_FALSE(channel.Work());
    port.Set_Failing(false);
    channel.Put("$PASHQ,RID\r\n");
    EXPECT_TRUE(channel.Work());
    EXPECT_EQ(port.Text(), "$PASHQ,RID\r\n");  // the refused line is not sent late
}

TEST(StringByteServer, TextsBeyondTheLimitsAreRefusedWhole) {
    String_Byte_Server channel("Command", 8, nullptr);
    Recording_Port port;
    channel.Connect(&port);
    EXPECT_TRUE(channel.Put("1234567"));
    // 7 + 2 = 9 exceeds the capacity, and neither character is kept, so there is still room for
    // the single '8' that follows.
    EXPECT_FALSE(channel.Put("89"));  // would exceed the 8 bytes
    EXPECT_TRUE(channel.Put('8'));
    EXPECT_FALSE(channel.Put('9'));
    EXPECT_FALSE(channel.Put(static_cast<const char*>(nullptr)));
    channel.Work();
    EXPECT_EQ(port.Text(), "12345678");

    // 8192 bytes hold even 2047 + 5000, so the refusals below come from the limit on one formatted
    // text and not from a full buffer.
    String_Byte_Server wide("Command", 8192, nullptr);
    wide.Connect(&port);
    port.Clear();
    const std::string longest(2047, 'x');
    EXPECT_TRUE(wide.Putf("%s", longest.c_str()));
    EXPECT_FALSE(wide.Putf("%s!", longest.c_str()));  // 2048 characters
    EXPECT_FALSE(wide.Putf("%s", std::string(5000, 'y').c_str()));
    wide.Work();
    EXPECT_EQ(port.Text(), longest);
}

TEST(StringByteServer, NameAndHandlerComeFromTheConstructor) {
    Error_Handler handler;
    String_Byte_Server channel("Send", 100, &handler);
    EXPECT_STREQ(channel.GetName(), "Send");
    EXPECT_TRUE(channel.IsInheritedFrom("Send"));
    EXPECT_TRUE(channel.IsInheritedFrom("String_Byte_Server"));
    EXPECT_TRUE(channel.IsInheritedFrom("Byte_Server"));
    // Addresses are compared: the channel must use the very handler it was given.
    EXPECT_EQ(&channel.Errors(), &handler);
    EXPECT_EQ(channel.Capacity(), 100);
}

TEST(StringByteServer, TwoThreadsPuttingAndWorkingKeepEveryLineWhole) {
    // 1000 lines of 13 bytes are 13000, far below this capacity, so no Putf can be refused for
    // lack of room.
    String_Byte_Server channel("Command", 1 << 20, nullptr);
    Recording_Port port;
    channel.Connect(&port);
    constexpr int LINES = 500;
    auto writer = [&](char tag) {
        for (int i = 0; i < LINES; ++i) {
            channel.Putf("$PASHQ,%c%03d\r\n", tag, i);
            // This may also send a line the other thread has just put in; the test asks only that
            // lines stay whole and that each thread's own stay in order.
            channel.Work();
        }
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();
    channel.Work();

    const std::string text = port.Text();
    int next[2] = {0, 0};
    size_t lines = 0;
    // A line is 7 characters of "$PASHQ,", the tag, three digits and CR LF, 13 in all. The step
    // holds because i stays below 1000.
    for (size_t pos = 0; pos < text.size(); pos += 13, ++lines) {
        const std::string line = text.substr(pos, 13);
        ASSERT_EQ(line.substr(0, 7), "$PASHQ,") << line;
        ASSERT_EQ(line.substr(11), "\r\n") << line;
        const int who = line[7] == 'A' ? 0 : 1;
        EXPECT_EQ(std::stoi(line.substr(8, 3)), next[who]++) << "lines of one thread in order";
    }
    EXPECT_EQ(lines, 2u * LINES);
    EXPECT_EQ(next[0], LINES);
    EXPECT_EQ(next[1], LINES);
}

TEST(RecordingPort, AnswersTheSpeedOperationsLikeAPort) {
    Recording_Port port(9600);
    EXPECT_EQ(port.Get_Speed(), 9600u);
    EXPECT_TRUE(port.Set_Speed(115200));
    EXPECT_EQ(port.Get_Speed(), 115200u);
    port.Set_Speed_Result(false);
    EXPECT_FALSE(port.Set_Speed(4800));
    EXPECT_EQ(port.Get_Speed(), 115200u);
    // The refused call is recorded too, although the speed stays at 115200.
    EXPECT_EQ(port.Speed_Calls(), (std::vector<unsigned long>{115200, 4800}));
    EXPECT_EQ(port.Get_Speed_Calls(), 3);

    String_Byte_Server channel("Command", 100, nullptr);
    channel.Connect(&port);
    channel.Put("A");
    channel.Work();
    port.Force_Speed(38400);
    channel.Put("B");
    channel.Work();
    const auto writes = port.Writes();
    ASSERT_EQ(writes.size(), 2u);
    // Each write carries the speed in force when it was made, so the later Force_Speed leaves this
    // one unchanged.
    EXPECT_EQ(writes[0].speed, 115200u);
    EXPECT_EQ(writes[0].text, "A");
    EXPECT_EQ(writes[1].speed, 38400u);
}

}  // namespace
