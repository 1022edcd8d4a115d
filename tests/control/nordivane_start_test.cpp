// The start of a Nordivane receiver, against the emulator: wake-up, the mode
// switch at every speed, the version banner and the port search.
#include <gtest/gtest.h>

#include "control/emulated_receiver.h"
#include "decode/ashtech/nordivane.h"

namespace {

using control_test::Emulated_Receiver;

struct Nordivane_Start : Emulated_Receiver {
    // The receiver starts at 9600 in its own mode and the PC's port at 4800, so the start has to
    // find the speed by itself.
    void Attach_Nordivane(emulator::Emulated_Model model = emulator::Emulated_Model::NDV2200,
                          const char* version = "  0114") {
        emulator::Emulator_Settings s;
        s.model = model;
        s.speed = 9600;
        s.version_field = version;
        Attach(s, Nordivane_2200::Construct(false), 4800);
    }
};

TEST_F(Nordivane_Start, SwitchesModeAtEverySpeedAndReadsTheBanner) {
    Attach_Nordivane();
    EXPECT_TRUE(decoder->Init_Port(*port, 57600)) << reports.Dump();
    // The mode switch goes out at each speed without stopping at the first that works, hence 9
    // times 2 attempts.
    EXPECT_EQ(reports.Count(295), 18) << "nine speeds, two passes";
    std::vector<Report> attempts = reports.With_Number(295);
    // The arguments are the attempt number, the command, the speed and the decoder's name.
    // Attempts run upwards from 600 to 115200, and the numbering continues into the second pass,
    // which ends at 18.
    EXPECT_EQ(attempts.front().args,
              (std::vector<std::string>{"1", "AROVER 1", "600", "Nordivane 2200"}));
    EXPECT_EQ(attempts.back().args[0], "18");
    EXPECT_EQ(attempts.back().args[2], "115200");
    // The emulator counts lines that came at a wrong speed as well, so its count matches the
    // attempts.
    EXPECT_EQ(Rx().Count("AROVER 1"), 18);
    EXPECT_EQ(Rx().Zero_Bytes(), 2) << "the wake-up";
    EXPECT_TRUE(Rx().Ashtech_Mode());
    // The banner's "0114" is read as the number 114, which the report below splits into version 1
    // and revision 14.
    EXPECT_EQ(decoder->version_number, 114);
    ASSERT_EQ(reports.Count(298), 1);
    EXPECT_EQ(reports.With_Number(298)[0].args, (std::vector<std::string>{"Nordivane", "1", "14"}));
    EXPECT_EQ(reports.Count(229), 1);
    EXPECT_EQ(decoder->port_letter, 'A');
    EXPECT_TRUE(Took("wn,2453=15"));
    for (const Report& r : reports.With_Number(295)) EXPECT_EQ(r.file, "NDV_2200");
}

TEST_F(Nordivane_Start, SwitchesToTheWantedSpeedAfterwards) {
    Attach_Nordivane();
    EXPECT_TRUE(decoder->Init_Port(*port, 115200)) << reports.Dump();
    // The mode switch leaves the receiver at 57600, so 115200 takes one further change, made on
    // both ends.
    EXPECT_EQ(reports.Count(224), 1);
    EXPECT_EQ(Rx().Speed(), 115200u);
    EXPECT_EQ(port->Get_Speed(), 115200u);
}

TEST_F(Nordivane_Start, WithoutAWantedSpeedKeepsThePresentOne) {
    Attach_Nordivane();
    // With 0 no further change follows, and the port stays at the 57600 reached by the mode switch
    // rather than its opening 4800.
    EXPECT_TRUE(decoder->Init_Port(*port, 0)) << reports.Dump();
    EXPECT_EQ(port->Get_Speed(), 57600u);
    EXPECT_EQ(decoder->port_letter, 'A');
}

TEST_F(Nordivane_Start, AMissingBannerIsReportedAndTheStartGoesOn) {
    Attach_Nordivane(emulator::Emulated_Model::NDV2200, "");
    // The banner is informative: without it the port search still succeeds and the version number
    // stays 0.
    EXPECT_TRUE(decoder->Init_Port(*port, 57600));
    ASSERT_EQ(reports.Count(296), 1);
    EXPECT_EQ(reports.With_Number(296)[0].status, 3);
    EXPECT_EQ(decoder->version_number, 0);
}

TEST_F(Nordivane_Start, InitIdentifiesThe2204) {
    // The decoder is constructed as a 2200 in either case; its number and name change during Init,
    // from what the receiver says of itself.
    Attach_Nordivane(emulator::Emulated_Model::NDV2204);
    EXPECT_TRUE(decoder->Init(*port, 57600)) << reports.Dump();
    EXPECT_EQ(decoder->decoder_number, DN_NDV2204);
    EXPECT_STREQ(decoder->GetName(), "Nordivane 2204");
    EXPECT_TRUE(Rx().Output_On());
    EXPECT_TRUE(Took("wn,2453=15"));
}

}  // namespace
