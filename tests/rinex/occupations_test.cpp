// Positions and occupations in the observation files: start-up placeholder
// positions stay out of APPROX POSITION; a rover's marks and the stretches
// where it moves.
#include <gtest/gtest.h>

#include "rinex_reader.h"
#include "rinex_run.h"
#include "support/rover_stream.h"

namespace {

using rover_stream::Stretch;

std::array<double, 3> Approx_Position(const rinex_reader::Obs_File& f) {
    const std::string line = f.header.First("APPROX POSITION XYZ");
    return {rinex_reader::Number(line.substr(0, 14)), rinex_reader::Number(line.substr(14, 14)),
            rinex_reader::Number(line.substr(28, 14))};
}

// Three start-up records 5 km off with PDOP 0, then 20 fixes on the mark.
TEST(Rinex_Positions, PlaceholdersStayOutOfTheApproximatePosition) {
    const Stretch mark{"MUC1", 20, 4100000.5, 1000000.25, 4800000.75};
    Stretch placeholder = mark;
    placeholder.epochs = 3;
    placeholder.x += 5000.0;
    placeholder.pdop = 0;
    for (int version : {2, 3}) {
        test_support::Temp_Dir dir;
        rinex_run::Result run;
        rinex_run::Run("z12", rover_stream::Stream({placeholder, mark}),
                       rinex_run::Options_For(dir.Path(), version), run);
        ASSERT_TRUE(run.ok) << run.error;
        const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files.at(0)));
        EXPECT_EQ(file.epochs.size(), 23u);
        const auto xyz = Approx_Position(file);
        EXPECT_NEAR(xyz[0], mark.x, 1e-3) << version;
        EXPECT_NEAR(xyz[1], mark.y, 1e-3);
        EXPECT_NEAR(xyz[2], mark.z, 1e-3);
    }
}

}  // namespace
