// The receiver emulator itself: the tests of the decoder rely on its replies,
// its speed handling and its switches being those of a receiver.
#include <gtest/gtest.h>

#include "control/byte_sink.h"
#include "platform/kernel/string_byte_server.h"
#include "platform/ports/serial_port.h"
#include "receiver_emulator/receiver_emulator.h"
#include "support/report_capture.h"

namespace {

using emulator::Emulated_Model;
using emulator::Emulator_Settings;
using emulator::Receiver_Logic;

// Passes one line to the receiver and returns its reply. The understood flag is dropped here, so a
// test that needs it calls Handle_Line itself. The default of 9600 is the speed a receiver with
// default settings listens at; after a speed change the new speed must be passed, or the line
// counts as sent at the wrong one.
std::string Answer(Receiver_Logic& rx, const std::string& line, unsigned long speed = 9600) {
    bool understood = false;
    return rx.Handle_Line(line, speed, understood);
}

// The two hex digits after the star are the XOR of the characters between $ and *. For "PASHR,ACK"
// that gives 3D and for "PASHR,NAK" 30. The last rows set the limits: an elevation of 10 is
// accepted, 91 is refused, an unknown setting gets NAK too, and the SNV query gets an empty reply.
TEST(Emulated_Receiver, AnswersQueriesWithChecksummedReplies) {
    struct Case {
        Emulated_Model model;
        const char* line;
        const char* reply;
    } cases[] = {
        {Emulated_Model::Z12, "$PASHQ,PRT", "$PASHR,PRT,A,5*56\r\n"},
        {Emulated_Model::Z12, "$PASHQ,RID", "$PASHR,RID,ZM,30,4PRT,C50,1C00*45\r\n"},
        {Emulated_Model::ZFX, "$PASHQ,RID", "$PASHR,RID,UZ,30,UF00,A12000000*76\r\n"},
        {Emulated_Model::GG24, "$PASHQ,RID", "$PASHR,RID,G2,GJ00*53\r\n"},
        {Emulated_Model::SCA12, "$PASHQ,RID", "$PASHR,RID,SC,1C00*49\r\n"},
        {Emulated_Model::Z18, "$PASHQ,RID", "$PASHR,RID,18,30,ZY00*0E\r\n"},
        {Emulated_Model::Z12, "$PASHS,ELM,10", "$PASHR,ACK*3D\r\n"},
        {Emulated_Model::Z12, "$PASHS,ELM,91", "$PASHR,NAK*30\r\n"},
        {Emulated_Model::Z12, "$PASHS,XYZ", "$PASHR,NAK*30\r\n"},
        {Emulated_Model::Z12, "$PASHQ,SNV", ""},
    };
    // A new receiver for each row keeps a setting accepted in one case from affecting the next.
    for (const Case& c : cases) {
        Emulator_Settings s;
        s.model = c.model;
        Receiver_Logic rx(s);
        EXPECT_EQ(Answer(rx, c.line), c.reply) << c.line;
    }
}

TEST(Emulated_Receiver, AtAnotherSpeedItNeitherUnderstandsNorAnswersSense) {
    Receiver_Logic rx(Emulator_Settings{});
    // Starts as true so that the check below proves Handle_Line cleared it.
    bool understood = true;
    std::string reply = rx.Handle_Line("$PASHS,SPD,A,7", 19200, understood);
    EXPECT_FALSE(understood);
    EXPECT_FALSE(reply.empty());
    // Not one character of a well-formed port reply may occur, so a decoder cannot mistake the
    // noise for the start of an answer.
    EXPECT_EQ(reply.find_first_of("$AP0123456789,"), std::string::npos);
    // The command asked for code 7, which is 38400; staying at 9600 shows it had no effect.
    EXPECT_EQ(rx.Speed(), 9600u);
}

TEST(Emulated_Receiver, ChangesItsSpeedAfterAcknowledgingAtTheOldOne) {
    Receiver_Logic rx(Emulator_Settings{});
    // The change is in force as soon as this call returns, so the next lines are passed with
    // 38400.
    EXPECT_EQ(Answer(rx, "$PASHS,SPD,A,7"), "$PASHR,ACK*3D\r\n");
    EXPECT_EQ(rx.Speed(), 38400u);
    // The reply now carries code 7 instead of 5, and the checksum moves from 56 to 54 with it.
    EXPECT_EQ(Answer(rx, "$PASHQ,PRT", 38400), "$PASHR,PRT,A,7*54\r\n");
    // Another port's speed is that port's.
    EXPECT_EQ(Answer(rx, "$PASHS,SPD,B,9", 38400), "$PASHR,ACK*3D\r\n");
    // Code 9 is 115200. It is stored for port B, while the speed of the port in use stays at
    // 38400.
    EXPECT_EQ(rx.Port_Speed('B'), 115200u);
    EXPECT_EQ(rx.Speed(), 38400u);
}

TEST(Emulated_Receiver, StreamsEpochsWhileOutputIsOn) {
    Receiver_Logic rx(Emulator_Settings{});
    // Output is off by default, so a tick yields nothing until the OUT command below.
    EXPECT_EQ(rx.Tick(0.0, 9600), "");
    Answer(rx, "$PASHS,OUT,A,MBN,PBN,SNV,BIN");
    ASSERT_TRUE(rx.Output_On());
    std::string epoch = rx.Tick(10.0, 9600);
    // Six MPC messages (11 + 95 + 2 bytes) and a PBN (11 + 56 + 2).
    ASSERT_EQ(epoch.size(), 6u * 108 + 69);
    EXPECT_EQ(epoch.compare(0, 11, "$PASHR,MPC,"), 0);
    unsigned char sum = 0;
    // The body starts after the 11 header characters. Its first 94 bytes are XORed together and
    // the result must equal the 95th, at index 105, just before the line end.
    for (int i = 11; i < 11 + 94; ++i) sum ^= static_cast<unsigned char>(epoch[i]);
    EXPECT_EQ(sum, static_cast<unsigned char>(epoch[11 + 94]));
    // The interval is one second at this point: 10.5 is too early after the epoch at 10.0, and
    // 11.0 is due.
    EXPECT_EQ(rx.Tick(10.5, 9600), "") << "one epoch per interval";
    EXPECT_FALSE(rx.Tick(11.0, 9600).empty());
    // The command takes seconds, the emulator keeps milliseconds: 0.500 becomes 500.
    EXPECT_EQ(Answer(rx, "$PASHS,RCI,0.500"), "$PASHR,ACK*3D\r\n");
    EXPECT_EQ(rx.Interval_Ms(), 500);
    // An OUT line that names a port but no messages turns the output off.
    Answer(rx, "$PASHS,OUT,A");
    EXPECT_EQ(rx.Tick(20.0, 9600), "");

    Emulator_Settings gg24;
    gg24.model = Emulated_Model::GG24;
    // With output on from the start, the first tick at 0.0 already gives an epoch, and no OUT
    // command is needed.
    gg24.output_on = true;
    Receiver_Logic mca(gg24);
    std::string e = mca.Tick(0.0, 9600);
    EXPECT_EQ(e.compare(0, 11, "$PASHR,MCA,"), 0);
    // On this model the NME command for the port is what ends the output.
    Answer(mca, "$PASHS,NME,ALL,A,OFF");
    EXPECT_FALSE(mca.Output_On());
}

TEST(Emulated_Receiver, StreamsARecordingEpochByEpoch) {
    Emulator_Settings s;
    s.output_on = true;
    std::string pbn = emulator::Position_Message(1000);
    // The recording is cut after each position message. The first tick therefore sends the text
    // line together with the message, and the second sends the tail, which has no position message
    // to end it.
    std::string text = "$GPGGA,x\r\n" + pbn + "$PASHR,MCA,tail";
    s.recording.assign(text.begin(), text.end());
    Receiver_Logic rx(s);
    EXPECT_EQ(rx.Tick(0.0, 9600), "$GPGGA,x\r\n" + pbn);
    EXPECT_EQ(rx.Tick(1.0, 9600), "$PASHR,MCA,tail");
    EXPECT_EQ(rx.Tick(2.0, 9600), "") << "a recording is sent once";
}

TEST(Emulated_Receiver, NordivaneNeedsTheModeSwitchWithItsCheckCharacters) {
    Emulator_Settings s;
    s.model = Emulated_Model::NDV2200;
    Receiver_Logic rx(s);
    EXPECT_EQ(Answer(rx, "$PASHQ,PRT"), "") << "its own mode knows no Ashtech lines";
    // This line differs from the accepted one below in its last byte alone, so the unchanged speed
    // shows that the check character is really compared.
    Answer(rx, "AROVER 1\x0B");  // wrong check character
    EXPECT_EQ(rx.Speed(), 9600u);
    Answer(rx, "AROVER 1\x0C");
    EXPECT_EQ(rx.Speed(), 57600u);
    // The previous command moved the receiver to 57600, so this one has to come at that speed. It
    // is the line that turns on Ashtech mode, after which the port query refused above is
    // answered.
    Answer(rx, "AROVER 3\x0E", 57600);
    EXPECT_TRUE(rx.Ashtech_Mode());
    EXPECT_EQ(Answer(rx, "$PASHQ,PRT", 57600), "$PASHR,PRT,A,8*5B\r\n");
    std::string banner = Answer(rx, "??", 57600);
    EXPECT_NE(banner.find("VERSION22 00000000  0114"), std::string::npos) << banner;
}

// (Checksums computed independently with Python.)

// Over a pseudo-terminal: what the PC port writes arrives, is logged with
// the speed it came at, and is answered; the switches silence and cut it.
TEST(Emulator_On_Pty, LogsAnswersAndObeysItsSwitches) {
    test_support::Report_Capture reports;
    emulator::Receiver_Emulator rx(Emulator_Settings{});
    std::string why;
    ASSERT_TRUE(rx.Start(why)) << why;
    Serial_Port port(rx.Device_Path() + ":9600");
    control_test::Byte_Sink pc;
    port.Connect(&pc);
    port.Work();
    // The channel is the port's source: text put into it goes out on the line when it works, while
    // replies come back through the port to pc.
    String_Byte_Server channel("channel", 4096, nullptr);
    channel.Connect(&port);
    auto send = [&](const char* text) { return channel.Put(text) && channel.Work(); };

    ASSERT_TRUE(send("$PASHQ,PRT\r\n"));
    EXPECT_TRUE(control_test::Eventually([&] { return pc.Text() == "$PASHR,PRT,A,5*56\r\n"; }));
    port.Set_Speed(4800);
    ASSERT_TRUE(send("$PASHQ,PRT\r\n"));
    // The line sent at 4800 is still logged, so the log grows to two entries although the second
    // was not understood.
    EXPECT_TRUE(control_test::Eventually([&] { return rx.Log().size() == 2; }));
    // Waits until the byte counts of both ends agree, so that nothing sent at 4800 is still under
    // way when the speed changes back.
    EXPECT_TRUE(control_test::Eventually(
        [&] { return rx.In_Step(port.Bytes_Written(), port.Bytes_Read()); }));
    auto log = rx.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].understood);
    EXPECT_EQ(log[1].terminal_speed, 4800u);
    EXPECT_FALSE(log[1].understood);

    port.Set_Speed(9600);
    rx.Set_Silent(true);
    // Every byte the port has read has reached the PC's side, so that a late
    // reply to the earlier query is not taken for one to the next.
    EXPECT_TRUE(control_test::Eventually([&] { return pc.Text().size() == port.Bytes_Read(); }));
    size_t before = pc.Text().size();
    ASSERT_TRUE(send("$PASHQ,PRT\r\n"));
    // Count includes the line that came at the wrong speed, which makes three. A silent receiver
    // thus still reads and logs, and waiting for this shows that the query arrived before the
    // missing reply is checked.
    EXPECT_TRUE(control_test::Eventually([&] { return rx.Count("$PASHQ,PRT") == 3; }));
    EXPECT_EQ(pc.Text().size(), before);

    rx.Drop_Line();
    // The port must have finished before its report is counted, since the cut is noticed on
    // another thread.
    EXPECT_TRUE(port.Wait_Finished(5.0));
    EXPECT_EQ(reports.Count(5501), 1) << reports.Dump();
    port.Stop();
}

}  // namespace
