// The one plan of a command's inputs: each argument's kind and reason, the
// filesets and receiver it stands for, whether the run is a batch, and every
// file it reads (siblings of a B file too), made without opening a FIFO.
#include "rawfiles/input_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"

namespace {

using rawfiles::Input_Kind;
using rawfiles_test::B_File_Fixture;
using rawfiles_test::Position;
using rawfiles_test::Satellite;

// Writes small recordings into a temporary folder, hands their paths to Plan_Inputs and checks the
// plan that comes back; nothing is decoded. B_Bytes builds a B file of one epoch for a chosen
// receiver model, and the rows of the table then go through single files, several files, a folder,
// a pipe, a missing path and damaged files. The files are written before the table, because its
// rows hold their paths and the exact error texts. Reads serves the last check, on the list of
// files a run would open.
std::string B_Bytes(const char* model) {
    B_File_Fixture b(model, "1C00", "4PRT", 1459, 3);
    b.Epoch(Position("SITE", 30.0), {Satellite(5, 1)});
    const auto bytes = b.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Compares the whole path, so a file counts only when the plan spells it as the test does.
bool Reads(const rawfiles::Input_Plan& plan, const std::string& path) {
    return std::find(plan.reads.begin(), plan.reads.end(), path) != plan.reads.end();
}

TEST(Input_Plan, EachArgumentOnceWithItsKindFilesetsReceiverAndReason) {
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "day");
    const std::string b = dir.Write("day/BSIT1A07.357", B_Bytes("G2-XII"));
    const std::string e = dir.Write("day/ESIT1A07.357", std::string(129, '\0'));
    const std::string alm = dir.Write("day/ALM07.357", std::string(2240, '\0'));
    const std::string b2 = dir.Write("day/BSIT1B07.357", B_Bytes("Z-XII3"));
    const std::string stream = dir.Write("stream.bin", std::string("$PASHR,RID,ZM"));
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // a writer never comes: never opened
    const std::string empty_b = dir.Write("BEMPTA07.357", std::string());
    // With 50 bytes left the file is not empty but ends inside the 90-byte header, so it takes
    // another refusal than empty_b.
    const std::string cut_b = dir.Write("BCUT_A07.357", B_Bytes("Z-XII3").substr(0, 50));

    const struct {
        std::vector<std::string> arguments;
        Input_Kind kind;  // of the first argument
        std::string error;
        size_t filesets;
        // Two receivers in one run do not clash: b (G2-XII) with b2 (Z-XII3) still gives 25, as b
        // does alone.
        std::optional<int> model;
        bool batch;
    } cases[] = {
        {{b}, Input_Kind::B_File, "", 1, 25, false},
        {{b, b2}, Input_Kind::B_File, "", 2, 25, true},
        {{dir.File("day")}, Input_Kind::Folder, "", 2, 25, true},
        {{stream}, Input_Kind::Stream, "", 0, std::nullopt, false},
        {{fifo}, Input_Kind::Stream, "", 0, std::nullopt, false},
        {{dir.File("missing")},
         Input_Kind::Unreadable,
         "cannot read " + dir.File("missing") + ": No such file or directory",
         0,
         std::nullopt,
         false},
        {{e},
         Input_Kind::Refused,
         e + ": an ephemeris (E) file: give its B file or its folder",
         0,
         std::nullopt,
         false},
        {{empty_b},
         Input_Kind::Refused,
         empty_b + ": named like a B file but empty",
         0,
         std::nullopt,
         false},
        {{cut_b},
         Input_Kind::Refused,
         cut_b + ": the B header is cut short (50 of 90 bytes)",
         0,
         std::nullopt,
         false},
        {{"-", "-"},
         Input_Kind::Stream,
         "standard input (-) can be read only once",
         0,
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const rawfiles::Input_Plan plan = rawfiles::Plan_Inputs(c.arguments, {});
        // Holds for failing arguments too: the second "-" stays in the list and only plan.error
        // tells of it.
        ASSERT_EQ(plan.inputs.size(), c.arguments.size());
        EXPECT_EQ(plan.inputs.front().kind, c.kind);
        EXPECT_EQ(plan.error, c.error);
        EXPECT_EQ(plan.Filesets().size(), c.filesets);
        EXPECT_EQ(plan.Model_Type(), c.model);
        EXPECT_EQ(plan.batch, c.batch);
        // A stream has no B header to name its receiver, so its row expects false; {b, b2} has two
        // filesets and no error, so true.
        EXPECT_EQ(plan.names_receivers, c.filesets > 0 && c.error.empty());
    }
    // Every file read beside a B file is in the plan, for the output guard.
    const rawfiles::Input_Plan plan = rawfiles::Plan_Inputs({b, stream}, {});
    for (const std::string& path : {b, e, alm, stream}) EXPECT_TRUE(Reads(plan, path)) << path;
    // b2 lies in the folder of b, but its name has B where b has A, so it is no sibling.
    EXPECT_FALSE(Reads(plan, b2));
}

}  // namespace
