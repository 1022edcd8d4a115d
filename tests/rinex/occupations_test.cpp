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

namespace {

// A stop-and-go rover: ROV1, moving ("????", 8-23 m from the marks), ROV2.
const Stretch ROV1{"ROV1", 5, 4100000.0, 1000000.0, 4800000.0};
const Stretch MOVING_1{"????", 3, 4100010.0, 1000005.0, 4799995.0};
const Stretch ROV2{"ROV2", 4, 4100020.0, 1000010.0, 4799990.0};

std::vector<int> Flags(const rinex_reader::Obs_File& f) {
    std::vector<int> flags;
    for (const auto& e : f.epochs) flags.push_back(e.flag);
    return flags;
}

TEST(Occupations, MovingStretchesKinematicAndEachMarkItsOwnOccupation) {
    for (int version : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        test_support::Temp_Dir dir;
        rinex_run::Result run;
        rinex_run::Run("z12", rover_stream::Stream({ROV1, MOVING_1, ROV2}),
                       rinex_run::Options_For(dir.Path(), version), run);
        ASSERT_TRUE(run.ok) << run.error;
        const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files.at(0)));
        EXPECT_EQ(Flags(file), (std::vector<int>{0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0}));
        const auto& moving = file.epochs[5];
        EXPECT_TRUE(moving.header_lines.empty());
        const auto& rov2 = file.epochs[9];
        ASSERT_EQ(rov2.header_lines.size(), 2u);
        EXPECT_EQ(rinex_reader::Trim(rov2.header_lines[0].substr(0, 60)), "ROV2");
        EXPECT_EQ(rinex_reader::Trim(rov2.header_lines[1].substr(0, 60)),
                  "4100020.0000  1000010.0000  4799990.0000");
        // The header: the first mark, and its own position, not the mean of all.
        EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "ROV1");
        const auto xyz = Approx_Position(file);
        EXPECT_NEAR(xyz[0], ROV1.x, 1e-3);
        EXPECT_NEAR(xyz[1], ROV1.y, 1e-3);
        EXPECT_NEAR(xyz[2], ROV1.z, 1e-3);
    }
}

// One file per occupation: the moving stretch stays with the mark before it;
// a later occupation's RINEX 3 name tells its own start.
TEST(Occupations, SplitIntoOneFilePerOccupation) {
    const std::vector<std::string> names_of[] = {
        {"rov13570.07o", "rov13570.07n", "rov23570.07o", "rov23570.07n"},
        {"ROV100XXX_R_20073570000_01D_01S_GO.rnx", "ROV100XXX_R_20073570000_01D_GN.rnx",
         "ROV200XXX_R_20073571835_01D_01S_GO.rnx", "ROV200XXX_R_20073571835_01D_GN.rnx"}};
    for (int version : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        test_support::Temp_Dir dir;
        auto options = rinex_run::Options_For(dir.Path(), version);
        options.split_occupations = true;
        rinex_run::Result run;
        rinex_run::Run("z12", rover_stream::Stream({ROV1, MOVING_1, ROV2}), options, run);
        ASSERT_TRUE(run.ok) << run.error;
        std::vector<std::string> names;
        for (const auto& f : run.files)
            names.push_back(std::filesystem::path(f).filename().string());
        EXPECT_EQ(names, names_of[version - 2]);
        struct Want {
            const char* marker;
            std::vector<int> flags;
            const Stretch& mark;
        } wants[] = {{"ROV1", {0, 0, 0, 0, 0, 2, 0, 0, 0}, ROV1}, {"ROV2", {0, 0, 0, 0}, ROV2}};
        ASSERT_EQ(run.files.size(), 4u);
        for (int i = 0; i < 2; ++i) {
            const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files[2 * i]));
            EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), wants[i].marker);
            EXPECT_EQ(Flags(file), wants[i].flags);
            EXPECT_NEAR(Approx_Position(file)[0], wants[i].mark.x, 1e-3);
            const auto nav = rinex_reader::Read_Nav(rinex_run::Read_Text(run.files[2 * i + 1]));
            EXPECT_EQ(nav.records.size(), 1u);
        }
    }
}

// A mark again within the hour of hourly RINEX 2 files would take the name
// of its first file: it goes on in the file open, as a new occupation, and no
// epoch is lost.
TEST(Occupations, SplitNeverOverwritesAFileOfTheRun) {
    test_support::Temp_Dir dir;
    auto options = rinex_run::Options_For(dir.Path(), 2);
    options.split_occupations = true;
    options.period_hours = 1;
    rinex_run::Result run;
    rinex_run::Run("z12", rover_stream::Stream({ROV1, ROV2, ROV1}), options, run);
    ASSERT_TRUE(run.ok) << run.error;
    std::vector<std::string> names;
    size_t epochs = 0;
    for (const auto& f : run.files) {
        names.push_back(std::filesystem::path(f).filename().string());
        if (f.back() == 'o')
            for (const auto& e : rinex_reader::Read_Obs(rinex_run::Read_Text(f)).epochs)
                epochs += e.flag == 0;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"rov1357s.07o", "rov1357s.07n", "rov2357s.07o",
                                               "rov2357s.07n"}));
    EXPECT_EQ(epochs, 14u);
    const auto second = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files.at(2)));
    EXPECT_EQ(Flags(second), (std::vector<int>{0, 0, 0, 0, 3, 0, 0, 0, 0, 0}));
}

// A site that is "????" throughout: a static file without a mark of its
// own, named by --marker, else by the file names' site; never "____".
TEST(Occupations, UnnamedSiteThroughout) {
    struct Case {
        const char *marker, *site, *marker_written, *name;
    } cases[] = {{"MK01", "", "MK01", "mk013570.07o"},
                 {"", "BASE", "BASE", "base3570.07o"},
                 {"", "", "SITE", "site3570.07o"}};
    for (const Case& c : cases) {
        test_support::Temp_Dir dir;
        auto options = rinex_run::Options_For(dir.Path(), 2);
        options.header.marker_name = c.marker;
        options.header.site = c.site;
        rinex_run::Result run;
        rinex_run::Run("z12", rover_stream::Stream({{"????", 4}}), options, run);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::filesystem::path(run.files.at(0)).filename(), c.name);
        const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files.at(0)));
        EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), c.marker_written);
        EXPECT_EQ(Flags(file), (std::vector<int>{0, 0, 0, 0}));
    }
    // Unnamed at first, then a mark: the mark names the file and the header.
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    rinex_run::Run("z12", rover_stream::Stream({{"????", 2}, ROV1}),
                   rinex_run::Options_For(dir.Path(), 2), run);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(std::filesystem::path(run.files.at(0)).filename(), "rov13570.07o");
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files.at(0)));
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "ROV1");
    EXPECT_EQ(Flags(file), (std::vector<int>{0, 0, 3, 0, 0, 0, 0, 0}));
}

}  // namespace
