// The writer on hand-made epochs: phases too large for their field, epochs
// without satellites or out of order, and an identification that comes
// after the first epochs.
#include <gtest/gtest.h>

#include "rinex/rinex_writer.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

struct Hand_Epoch {
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
    Raw_Epoch Get(double tow) {
        position.tow = tow;
        std::memcpy(position.site, "HAND", 4);
        position.raw_count = static_cast<uint8_t>(records.size());
        Raw_Epoch e;
        e.week = 1459;
        e.gps_seconds = 1459 * 604800.0 + tow;
        e.position = &position;
        e.records = records.data();
        e.count = static_cast<int>(records.size());
        return e;
    }
};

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
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    ASSERT_EQ(writer.Files_Written().size(), 1u);
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(writer.Files_Written()[0]));
    ASSERT_EQ(file.epochs.size(), 2u);
    EXPECT_EQ(file.epochs[0].second, 40.0);
    EXPECT_EQ(file.epochs[1].second, 42.0);
    const int l1 = file.Index(' ', "L1");
    EXPECT_NEAR(file.epochs[0].satellites[0].values[l1].value, 345678901.25, 1e-3);
    EXPECT_NEAR(file.epochs[0].satellites[1].values[l1].value, -0.5, 1e-3);
    EXPECT_TRUE(file.header.Has("COMMENT", "10**9 CYCLES"));
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER NAME")), "HAND");
    EXPECT_EQ(rinex_reader::Trim(file.header.First("REC # / TYPE / VERS").substr(20, 20)),
              "ASHTECH Z-XII3");
}

}  // namespace
