// The writer on hand-made epochs: phases too large for their field, epochs
// without satellites or out of order, and an identification that comes
// after the first epochs.
#include <gtest/gtest.h>

#include "rinex/rinex_writer.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

using rinex_run::Hand_Epoch;

// Every block of the record gets the same range and phase, so each signal the writer picks has a
// value. The other fields stay zero, which leaves all warning bits clear.
RAWDATA Record(int svprn, double phase) {
    RAWDATA r{};
    r.svprn = static_cast<uint8_t>(svprn);
    for (auto& o : r.obs) {
        o.raw_range = 0.07;
        o.phase = phase;
        o.ireg = 100;
    }
    return r;
}

TEST(Rinex_Writer, WholeEpochsOnceInOrderAndLargePhasesWrapped) {
    test_support::Temp_Dir dir;
    rinex::Writer writer(rinex_run::Options_For(dir.Path(), 2));
    Hand_Epoch h;
    // With three decimals each of these phases takes 15 characters, one more than the 14 of a
    // RINEX observation field.
    h.records = {Record(4, 12345678901.25), Record(9, -2000000000.5)};
    writer.Raw_Epoch_Closed(h.Get(100.0));
    writer.Raw_Epoch_Closed(h.Get(100.0));  // again
    writer.Raw_Epoch_Closed(h.Get(99.0));   // out of order
    Hand_Epoch empty;
    writer.Raw_Epoch_Closed(empty.Get(101.0));  // no satellites
    Raw_Identity id;
    std::strcpy(id.model, "Z-XII3");
    writer.Raw_Identification(id);  // late: the file goes on as it was
    writer.Raw_Epoch_Closed(h.Get(102.0));
    // The file is read back only after Finish has reported success.
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    ASSERT_EQ(writer.Files_Written().size(), 1u);
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(writer.Files_Written()[0]));
    // Of the five epochs handed in, only those at 100 and 102 s are kept: the repeat, the step
    // back and the empty one leave no trace.
    ASSERT_EQ(file.epochs.size(), 2u);
    EXPECT_EQ(file.epochs[0].second, 40.0);
    EXPECT_EQ(file.epochs[1].second, 42.0);
    const int l1 = file.Index(' ', "L1");
    // Whole multiples of 10**9 are taken off towards zero, so the sign stays: 12345678901.25 loses
    // twelve of them, and -2000000000.5 gains two and becomes -0.5, not 999999999.5.
    EXPECT_NEAR(file.epochs[0].satellites[0].values[l1].value, 345678901.25, 1e-3);
    EXPECT_NEAR(file.epochs[0].satellites[1].values[l1].value, -0.5, 1e-3);
    // The wrapping has to be announced in the header, since a reader cannot tell it from the
    // values.
    EXPECT_TRUE(file.header.Has("COMMENT", "10**9 CYCLES"));
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "HAND");
    EXPECT_EQ(rinex_reader::Trim(file.header.First("REC # / TYPE / VERS").substr(20, 20)),
              "ASHTECH Z-XII3");
}

}  // namespace

namespace {

// The header's receiver and types for each kind of receiver, from its
// identification and the blocks of its records.
TEST(Rinex_Writer, ReceiverAndTypesPerModel) {
    // One block leads to the single-frequency types and three blocks to the full list; the version
    // decides how types and file are named.
    struct Case {
        const char* model;
        int blocks, version;
        const char *receiver, *types, *name;
    } cases[] = {
        {"Z-XII3", 3, 2, "ASHTECH Z-XII3", "C1 P1 P2 L1 L2 D1 D2 S1 S2", "hand3570.07o"},
        {"Z-XVIII", 3, 3, "ASHTECH Z18", "C1C L1C D1C S1C C1W L1W S1W C2W L2W D2W S2W",
         "HAND00XXX_R_20073570000_01D_00U_GO.rnx"},
        {"UZ-12", 3, 2, "ASHTECH UZ-12", "C1 P1 P2 L1 L2 D1 D2 S1 S2", "hand3570.07o"},
        {"G2-XII", 1, 2, "ASHTECH GG24C", "C1 L1 D1 S1", "hand3570.07o"},
        {"L-XII", 1, 3, "ASHTECH L-XII", "C1C L1C D1C S1C",
         "HAND00XXX_R_20073570000_01D_00U_GO.rnx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // A directory for each case, because several cases write a file of the same name.
        test_support::Temp_Dir dir;
        rinex::Writer writer(rinex_run::Options_For(dir.Path(), c.version));
        Raw_Identity id;
        std::strcpy(id.model, c.model);
        std::strcpy(id.firmware, "1C00");
        id.blocks = c.blocks;
        // Here the identification comes before the first epoch, the usual order, unlike in the
        // test above.
        writer.Raw_Identification(id);
        Hand_Epoch h;
        h.records = {Record(4, 1e6)};
        Raw_Epoch e = h.Get(100.0);
        // The block count is set on the epoch as well as in the identification, so that the two
        // agree.
        e.blocks = c.blocks;
        writer.Raw_Epoch_Closed(e);
        ASSERT_TRUE(writer.Finish()) << writer.Error();
        ASSERT_EQ(writer.Files_Written().size(), 1u);
        EXPECT_EQ(std::filesystem::path(writer.Files_Written()[0]).filename(), c.name);
        const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(writer.Files_Written()[0]));
        const auto rec = file.header.First("REC # / TYPE / VERS");
        // Columns 20 to 39 hold the receiver type and columns 40 to 59 its firmware version.
        EXPECT_EQ(rinex_reader::Trim(rec.substr(20, 20)), c.receiver);
        EXPECT_EQ(rinex_reader::Trim(rec.substr(40, 20)), "1C00");
        std::string types;
        for (const auto& t : file.types.at(c.version == 2 ? ' ' : 'G'))
            types += (types.empty() ? "" : " ") + t;
        EXPECT_EQ(types, c.types);
    }
}

}  // namespace
