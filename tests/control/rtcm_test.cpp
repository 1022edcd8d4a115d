// The RTCM reference-station operations: argument limits, the exact lines,
// the port rules and the line-speed change of the RTCM port.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "decode/ashtech/models.h"
#include "platform/clock.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace {

// A Z12 decoder writing into a recording port, under a clock that notes the waits instead of
// taking them. The decoder is declared last and so destroyed first, while the port, the clock and
// the reports still exist.
struct Rtcm : ::testing::Test {
    void SetUp() override {
        decoder.reset(Ashtech_Z12::Construct(false));
        decoder->Connect(&port);
        // No receiver answers here, so what it would have told is set by hand: the decoder sits on
        // port A, at speed code 5, which is 9600 baud.
        decoder->port_letter = 'A';
        decoder->port_speed_code = '5';
    }
    void TearDown() override {
        // The test that destroys the decoder itself leaves a null pointer here.
        if (decoder) decoder->Disconnect();
    }
    test_support::Report_Capture reports;
    platform::Fake_Clock clock;
    platform::Scoped_Clock use{clock};
    test_support::Recording_Port port{9600};
    std::unique_ptr<Ashtech_Real> decoder;
};

TEST_F(Rtcm, SettingsKeepTheirLimitsAndSendTheirLines) {
    char long_text[] = "0123456789ABCDEFGHIJ0123456789abcdefghij";
    // Limits are tested in pairs, the last good value and the first bad one, such as 1023 and 1024
    // for the id. Disabling a message is sent as rate 0, and type 0 is no message. A text of 40
    // characters is cut to its first 30, not refused. The transmission rate goes out as a code: 25
    // becomes 0 and 1500 becomes 8.
    struct Case {
        const char* what;
        std::function<bool(Ashtech_Real&)> call;
        const char* line;  // empty: refused
    } cases[] = {
        {"health 7", [](Ashtech_Real& d) { return d.RTCM_Set_Health(7); }, "$PASHS,RTC,STH,7\r\n"},
        {"health 8", [](Ashtech_Real& d) { return d.RTCM_Set_Health(8); }, ""},
        {"id 1023", [](Ashtech_Real& d) { return d.RTCM_Set_ID(1023); }, "$PASHS,RTC,STI,1023\r\n"},
        {"id 1024", [](Ashtech_Real& d) { return d.RTCM_Set_ID(1024); }, ""},
        {"quality 999", [](Ashtech_Real& d) { return d.RTCM_Set_Quality(999); },
         "$PASHS,RTC,QAF,999\r\n"},
        {"quality 1000", [](Ashtech_Real& d) { return d.RTCM_Set_Quality(1000); }, ""},
        {"age 1199", [](Ashtech_Real& d) { return d.RTCM_Set_MaxAge(1199); },
         "$PASHS,RTC,MAX,1199\r\n"},
        {"age 1200", [](Ashtech_Real& d) { return d.RTCM_Set_MaxAge(1200); }, ""},
        {"type 16 rate 99", [](Ashtech_Real& d) { return d.RTCM_EnableMesg(16, 99); },
         "$PASHS,RTC,TYP,16,99\r\n"},
        {"type 1 rate 0", [](Ashtech_Real& d) { return d.RTCM_EnableMesg(1, 0); },
         "$PASHS,RTC,TYP,1,0\r\n"},
        {"type 4", [](Ashtech_Real& d) { return d.RTCM_EnableMesg(4, 5); }, ""},
        {"rate 100", [](Ashtech_Real& d) { return d.RTCM_EnableMesg(2, 100); }, ""},
        {"type -1", [](Ashtech_Real& d) { return d.RTCM_EnableMesg(-1, 5); }, ""},
        {"disable 3", [](Ashtech_Real& d) { return d.RTCM_DisableMesg(3); },
         "$PASHS,RTC,TYP,3,0\r\n"},
        {"disable 0", [](Ashtech_Real& d) { return d.RTCM_DisableMesg(0); }, ""},
        {"message 40 chars", [&](Ashtech_Real& d) { return d.RTCM_SetMesg16(long_text); },
         "$PASHS,RTC,MSG,0123456789ABCDEFGHIJ0123456789\r\n"},
        {"message null", [](Ashtech_Real& d) { return d.RTCM_SetMesg16(nullptr); }, ""},
        {"auto on", [](Ashtech_Real& d) { return d.RTCM_EnableAuto(); }, "$PASHS,RTC,AUT,ON\r\n"},
        {"auto off", [](Ashtech_Real& d) { return d.RTCM_DisableAuto(); },
         "$PASHS,RTC,AUT,OFF\r\n"},
        {"rate 1500", [](Ashtech_Real& d) { return d.RTCM_Set_trans_speed(1500); },
         "$PASHS,RTC,SPD,8\r\n"},
        {"rate 25", [](Ashtech_Real& d) { return d.RTCM_Set_trans_speed(25); },
         "$PASHS,RTC,SPD,0\r\n"},
        {"rate 1200", [](Ashtech_Real& d) { return d.RTCM_Set_trans_speed(1200); }, ""},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so the text compared below comes from one call and a refused
        // call must leave it empty.
        port.Clear();
        // The expected result is derived from the line: a case with a line must succeed, one
        // without must fail.
        EXPECT_EQ(c.call(*decoder), *c.line != '\0') << c.what;
        EXPECT_EQ(port.Text(), c.line) << c.what;
    }
    // The refused 1200 came after 25 and must not have replaced it.
    EXPECT_EQ(decoder->RTCM_Get_trans_speed(), 25u) << "the last rate accepted";
    // A valid value fails too when the port can't take the line. Neither that nor the refusals
    // above make a report.
    port.Set_Failing(true);
    EXPECT_FALSE(decoder->RTCM_Set_Health(1));
    EXPECT_EQ(reports.Size(), 0u) << reports.Dump();
}

TEST_F(Rtcm, PortZeroIsTheOtherOfTheFirstTwoPorts) {
    decoder->port_letter = 'B';
    // Ports count from 1 for A. With the decoder on B, 0 picks A, and the stop line goes out ahead
    // of the line that starts the output on the chosen port.
    EXPECT_TRUE(decoder->RTCM_Set_Port(0));
    EXPECT_EQ(port.Text(), "$PASHS,RTC,OFF\r\n$PASHS,RTC,BAS,A\r\n");
    EXPECT_EQ(decoder->rtcm_port_letter, 'A');
    EXPECT_EQ(decoder->RTCM_Get_Port(), 1u);
    EXPECT_TRUE(decoder->RTCM_Aktiv());

    port.Clear();
    decoder->port_letter = 'A';
    EXPECT_TRUE(decoder->RTCM_Start(3));
    EXPECT_EQ(port.Text(), "$PASHS,RTC,OFF\r\n$PASHS,RTC,BAS,C\r\n");
    EXPECT_EQ(decoder->RTCM_Get_Port(), 3u);

    port.Clear();
    // Refusals come before anything is written, so the stop line is missing too. Port 5 is out of
    // range, and from port C neither A nor B is "the other".
    EXPECT_FALSE(decoder->RTCM_Set_Port(5));
    decoder->port_letter = 'C';
    EXPECT_FALSE(decoder->RTCM_Set_Port(0)) << "no other port of the first two";
    EXPECT_EQ(port.Text(), "");
}

TEST_F(Rtcm, TheDecodersOwnPortIsRefusedWithAReport) {
    // Port 1 is A, where the decoder itself talks to the receiver. Correction output there is
    // refused before a byte is sent, and the stored letter stays blank.
    EXPECT_FALSE(decoder->RTCM_Set_Port(1));
    EXPECT_EQ(port.Text(), "");
    ASSERT_EQ(reports.Count(243), 1);
    Report r = reports.With_Number(243)[0];
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.code, 44);
    EXPECT_EQ(r.file, "DECODE\\ASHRTCM");
    EXPECT_EQ(decoder->rtcm_port_letter, ' ');
    EXPECT_FALSE(decoder->RTCM_Aktiv());
}

TEST_F(Rtcm, OnlyAReceiverWithRtcmIsActive) {
    std::unique_ptr<Ashtech_Real> gg24(Ashtech_GG24::Construct(false));
    // On a Z12 this letter means running output, but for a GG24 it isn't enough. It is blanked
    // again below so that the destructor finds no output to stop.
    gg24->rtcm_port_letter = 'B';
    EXPECT_FALSE(gg24->RTCM_Aktiv());
    gg24->rtcm_port_letter = ' ';
}

TEST_F(Rtcm, SerialSpeedOfTheRtcmPort) {
    // Output not running: the speed line alone.
    EXPECT_TRUE(decoder->RTCM_Set_serial_speed(19200));
    // The line goes to B, the other of the first two ports, with 19200 written as code 6.
    EXPECT_EQ(port.Text(), "$PASHS,SPD,B,6\r\n");
    EXPECT_EQ(decoder->RTCM_Get_serial_speed(), 19200u);
    EXPECT_TRUE(clock.Sleeps().empty());

    // Running at an unknown receiver speed: output stopped and restarted
    // around it, the waits taken at 9600 baud instead of dividing by zero.
    port.Clear();
    decoder->rtcm_port_letter = 'B';
    decoder->port_speed_code = ' ';
    EXPECT_TRUE(decoder->RTCM_Set_serial_speed(115200));
    EXPECT_EQ(port.Text(), "$PASHS,RTC,OFF\r\n$PASHS,SPD,B,9\r\n$PASHS,RTC,BAS,B\r\n");
    // The numbers fit 500 ms plus the sending time at ten bits a byte, fractions cut. The 16 bytes
    // of the stop line give 16 * 10000 / 9600 = 16, so 516, and the 18 bytes of the restart line
    // give 518.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{516, 518}));

    // Waits by the receiver port's speed when it is known.
    clock.Clear_Sleeps();
    decoder->port_speed_code = '9';
    EXPECT_TRUE(decoder->RTCM_Set_serial_speed(4800));
    // Code 9 is 115200 baud, where 16 or 18 bytes take just over 1 ms, giving 501 twice. The new
    // speed of 4800 would give longer waits, so it plays no part in them.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned long>{501, 501}));

    port.Clear();
    EXPECT_FALSE(decoder->RTCM_Set_serial_speed(14400));
    // From port C there is no other of the first two ports, so even a valid speed is refused, and
    // the stored one stays at 4800.
    decoder->port_letter = 'C';
    EXPECT_FALSE(decoder->RTCM_Set_serial_speed(9600));
    EXPECT_EQ(port.Text(), "");
    EXPECT_EQ(decoder->RTCM_Get_serial_speed(), 4800u);
    decoder->rtcm_port_letter = ' ';
}

TEST_F(Rtcm, StopEndsTheOutputAndRestartsTheData) {
    // Setting the letter is enough to make the decoder take the output as running, with no start
    // line in the recorded text.
    decoder->rtcm_port_letter = 'B';
    EXPECT_TRUE(decoder->RTCM_Stop());
    EXPECT_EQ(decoder->rtcm_port_letter, ' ');
    EXPECT_EQ(port.Text(),
              "$PASHS,RTC,OFF\r\n"
              "$PASHS,OUT,A,SAL,BIN\r\n$PASHS,OUT,A,MBN,PBN,SNV,BIN\r\n$PASHS,MSV,1\r\n"
              "$PASHS,ZMD,A\r\n$PASHQ,ION\r\n");
}

TEST_F(Rtcm, DestroyingTheDecoderStopsTheOutput) {
    decoder->rtcm_port_letter = 'B';
    // The port is still connected at this point, so the destructor can write its stop line.
    decoder.reset();
    // A search that may match only at position 0 tests how the text begins, so further lines after
    // the stop are allowed.
    EXPECT_EQ(port.Text().rfind("$PASHS,RTC,OFF\r\n", 0), 0u) << port.Text();
}

}  // namespace
