/*
 * Checks a record that holds one epoch of data: a time, values stored by type and entry, and
 * values stored by type for the whole epoch. Reading something absent does not fail but gives a
 * mark, -1 or 255, so presence is tracked apart from the value. Stores answer whether type and
 * entry were in range, and Reset brings a used record back to the empty state with a new number of
 * entries.
 */
#include "platform/kernel/epo_data.h"

#include <gtest/gtest.h>

namespace {

TEST(EpoData, AbsentValuesReadAsTheAbsentMarks) {
    const EPO_DATA epoch(3);
    EXPECT_EQ(epoch.Capacity(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(epoch.ReadDoubleObs(15, i), -1.0);
        EXPECT_EQ(epoch.ReadFloatObs(25, i), -1.0f);
        EXPECT_EQ(epoch.ReadUint8Obs(4, i), 255);
        EXPECT_FALSE(epoch.Has_Obs(15, i));
    }
    EXPECT_EQ(epoch.ReadUint8Epo(1), 255);
    EXPECT_EQ(epoch.ReadDoubleEpo(1), -1.0);
    EXPECT_FALSE(epoch.is_ava_obs(15));
    EXPECT_FALSE(epoch.is_ava_epo(1));
    EXPECT_EQ(epoch.ReadGPSTime(), Gps_Time());
}

TEST(EpoData, StoredValuesReadBackPerEntryAndType) {
    EPO_DATA epoch(4);
    epoch.StoreGPSTime(Gps_Time(1400, 345600.5));
    EXPECT_TRUE(epoch.StoreDoubleObs(15, 21345678.123, 2));
    EXPECT_TRUE(epoch.StoreFloatObs(25, -1234.5678f, 2));
    EXPECT_TRUE(epoch.StoreUint8Obs(4, 38, 0));
    EXPECT_TRUE(epoch.StoreUint8Obs(5, 0, 3));       // 0 is a value, not absent
    // This reads the same as an absent value, so only Has_Obs and is_ava_obs can tell the two
    // apart.
    EXPECT_TRUE(epoch.StoreDoubleObs(20, -1.0, 1));  // so is -1 once stored
    EXPECT_TRUE(epoch.StoreUint8Epo(1, 4));

    EXPECT_EQ(epoch.ReadGPSTime(), Gps_Time(1400, 345600.5));
    EXPECT_EQ(epoch.ReadDoubleObs(15, 2), 21345678.123);
    EXPECT_EQ(epoch.ReadFloatObs(25, 2), -1234.5678f);
    EXPECT_EQ(epoch.ReadUint8Obs(4, 0), 38);
    EXPECT_EQ(epoch.ReadUint8Obs(5, 3), 0);
    EXPECT_TRUE(epoch.Has_Obs(20, 1));
    EXPECT_EQ(epoch.ReadUint8Epo(1), 4);

    // Availability is per type over all entries; other entries stay absent.
    EXPECT_TRUE(epoch.is_ava_obs(15));
    // One stored entry is enough to make a type available, even when its value equals the absent
    // mark.
    EXPECT_TRUE(epoch.is_ava_obs(20));
    EXPECT_FALSE(epoch.is_ava_obs(16));
    EXPECT_FALSE(epoch.Has_Obs(15, 0));
    EXPECT_EQ(epoch.ReadDoubleObs(15, 0), -1.0);
    EXPECT_TRUE(epoch.is_ava_epo(1));
    EXPECT_FALSE(epoch.is_ava_epo(6));
}

TEST(EpoData, OutOfRangeEntriesAndTypesAreRefused) {
    struct Case {
        int type;
        int entry;
    };
    // Each case breaks one limit: a type below or at the end of its range, or an entry below 0,
    // equal to the capacity of 2, or far beyond it.
    const Case cases[] = {{-1, 0}, {EPO_DATA::MAX_OBS_TYPES, 0}, {0, -1}, {0, 2}, {39, 1000}};
    EPO_DATA epoch(2);
    for (const auto& c : cases) {
        EXPECT_FALSE(epoch.StoreDoubleObs(c.type, 1.0, c.entry)) << c.type << "/" << c.entry;
        EXPECT_FALSE(epoch.StoreFloatObs(c.type, 1.0f, c.entry)) << c.type << "/" << c.entry;
        EXPECT_FALSE(epoch.StoreUint8Obs(c.type, 1, c.entry)) << c.type << "/" << c.entry;
        EXPECT_EQ(epoch.ReadDoubleObs(c.type, c.entry), -1.0);
        EXPECT_EQ(epoch.ReadUint8Obs(c.type, c.entry), 255);
        // A refused store must not mark the type as available either.
        EXPECT_FALSE(epoch.is_ava_obs(c.type));
    }
    EXPECT_TRUE(epoch.StoreDoubleObs(39, 2.0, 1));  // the last valid slot
    EXPECT_FALSE(epoch.StoreUint8Epo(-1, 1));
    EXPECT_FALSE(epoch.StoreUint8Epo(EPO_DATA::MAX_EPO_TYPES, 1));
    EXPECT_FALSE(epoch.is_ava_epo(EPO_DATA::MAX_EPO_TYPES));

    EPO_DATA empty(0);
    EXPECT_FALSE(empty.StoreDoubleObs(15, 1.0, 0));
    // A negative size is taken as 0, so the record exists but accepts no entries.
    EXPECT_EQ(EPO_DATA(-5).Capacity(), 0);
}

TEST(EpoData, ResetEmptiesAndResizes) {
    EPO_DATA epoch(2);
    epoch.StoreGPSTime(Gps_Time(1, 2.0));
    epoch.StoreDoubleObs(15, 5.0, 1);
    epoch.StoreUint8Epo(1, 2);
    // Growing from 2 to 12 entries must clear the old values, the epoch-wide ones and the time.
    // Entry 11, refused before, is then the last valid one.
    epoch.Reset(12);
    EXPECT_EQ(epoch.Capacity(), 12);
    EXPECT_FALSE(epoch.is_ava_obs(15));
    EXPECT_FALSE(epoch.Has_Obs(15, 1));
    EXPECT_FALSE(epoch.is_ava_epo(1));
    EXPECT_EQ(epoch.ReadGPSTime(), Gps_Time());
    EXPECT_TRUE(epoch.StoreDoubleObs(15, 5.0, 11));
}

}  // namespace
