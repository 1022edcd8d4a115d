// The Nordivane class on its own: construction, check characters, the
// second speed operation and the data start.
#include "decode/ashtech/nordivane.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace {

// The decoder is declared last, so it is constructed under the fake clock and destroyed before the
// port it writes to.
struct Nordivane : ::testing::Test {
    void SetUp() override { decoder->Connect(&port); }
    void TearDown() override { decoder->Disconnect(); }
    test_support::Report_Capture reports;
    platform::Fake_Clock clock;
    platform::Scoped_Clock use{clock};
    test_support::Recording_Port port{57600};
    std::unique_ptr<Nordivane_2200> decoder{Nordivane_2200::Construct(false)};
};

TEST_F(Nordivane, IsAnAshtechDecoderWithItsOwnIdentity) {
    EXPECT_STREQ(decoder->GetName(), "Nordivane 2200");
    EXPECT_EQ(decoder->decoder_number, DN_NDV2200);
    EXPECT_EQ(decoder->max_Sats(), 12);
    EXPECT_EQ(decoder->model, 0);
    EXPECT_EQ(decoder->speed_count, 10);
    EXPECT_EQ(decoder->Get_Code_Phase_Value(), 0x20777u);  // codes, phases, Dopplers, GPS
    EXPECT_EQ(decoder->has_min_inter(), 500u);
    // The class answers to its own name and to the base's, but not to "Real Ashtech", so code that
    // asks for that name does not take this decoder for one.
    EXPECT_TRUE(decoder->IsInheritedFrom("Nordivane 2200"));
    EXPECT_TRUE(decoder->IsInheritedFrom("Ashtech Base"));
    EXPECT_FALSE(decoder->IsInheritedFrom("Real Ashtech"));
}

TEST_F(Nordivane, CommandLinesEndInTheirCheckCharacter) {
    // The check character is the XOR of the characters: "AROVER " gives 0x3D, and with '1' (0x31)
    // that becomes 0x0C, with '3' (0x33) 0x0E.
    EXPECT_EQ(Nordivane_2200::Check_Character("AROVER 1"), 0x0C);
    EXPECT_EQ(Nordivane_2200::Check_Character("AROVER 3"), 0x0E);
    EXPECT_STREQ(Nordivane_2200::COMMAND_NDV_57600, "AROVER 1\x0C\r\n");
    EXPECT_STREQ(Nordivane_2200::COMMAND_NORDIVANE, "AROVER 3\x0E\r\n");
}

TEST_F(Nordivane, SecondSpeedOperationSendsItsOwnSpeedLine) {
    // The letter becomes part of the line, so the operation depends on it being known.
    decoder->port_letter = 'A';
    EXPECT_TRUE(decoder->Set_Speed_2(19200));
    // The check character of "%PASHS,SPD,A,6" is 0x60 (computed with Python).
    EXPECT_EQ(port.Text(), "\r\n%PASHS,SPD,A,6\x60\r\n");
    port.Clear();
    // 14400 has no speed code. This and the blank port letter below are both refused before
    // anything is written, as the empty text shows.
    EXPECT_FALSE(decoder->Set_Speed_2(14400));
    decoder->port_letter = ' ';
    EXPECT_FALSE(decoder->Set_Speed_2(19200));
    EXPECT_EQ(port.Text(), "");
}

TEST_F(Nordivane, DataStartSendsTheBreakLineEvenWhenTheRestFails) {
    // The break line needs no port letter and goes out first; the rest does need one, so the
    // result is false although the line was sent.
    EXPECT_FALSE(decoder->Get_Data()) << "no port known";
    EXPECT_EQ(port.Text(), "wn,2453=15\r\n");
}

}  // namespace
