// The WAAS adaptor: satellite masks, fast corrections, degradation factors
// and mixed corrections decoded from raw records into the correction state,
// and the blocks built from it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "adaptor_rig.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// Builds a raw WAAS record: reception time, satellite, message type and data
// bits (counted after the 6-bit type).
class Waas_Message {
  public:
    Waas_Message(int type, std::uint32_t seconds, std::uint16_t week = 1500, int satellite = 122) {
        // Bytes 0 to 6 are the header: time in four bytes and week in two, both high byte first,
        // then the satellite. The message itself starts at byte 7.
        record_.length = 7 + 28;  // the 212 data bits and the type fill 28 bytes
        record_.bytes[0] = seconds >> 24 & 0xFF;
        record_.bytes[1] = seconds >> 16 & 0xFF;
        record_.bytes[2] = seconds >> 8 & 0xFF;
        record_.bytes[3] = seconds & 0xFF;
        record_.bytes[4] = week >> 8;
        record_.bytes[5] = week & 0xFF;
        record_.bytes[6] = static_cast<uint8_t>(satellite);
        // The type takes the upper six bits; the lower two are already data bits 0 and 1.
        record_.bytes[7] = static_cast<uint8_t>(type << 2);
    }
    // width bits of value from data bit d on, most significant first.
    Waas_Message& Field(int d, int width, std::uint32_t value) {
        // Adding 6 skips the type. Data bit 2, for example, is position 8: the top bit of record
        // byte 8. Zero bits are cleared as well as ones set, so a later call can overwrite an
        // earlier field.
        for (int k = 0; k < width; ++k) {
            const int position = d + k + 6;
            const uint8_t mask = static_cast<uint8_t>(0x80 >> position % 8);
            uint8_t& byte = record_.bytes[7 + position / 8];
            if (value >> (width - 1 - k) & 1u)
                byte |= mask;
            else
                byte &= static_cast<uint8_t>(~mask);
        }
        return *this;
    }
    Waas_Message& Length(int length) {
        // Changes only the length the record claims; the bytes stay, so a test can tell whether
        // the reader respects it.
        record_.length = length;
        return *this;
    }
    const WAAS_Data& Record() const { return record_; }

  private:
    WAAS_Data record_;
};

// A satellite mask for the given satellite numbers (1-32, 38-61, 120-138).
Waas_Message Mask(std::initializer_list<int> numbers, int iodp, std::uint32_t seconds = 0) {
    Waas_Message m(1, seconds);
    // Satellite n is data bit n - 1.
    for (int n : numbers) m.Field(n - 1, 1, 1);
    // The IODP takes the last two of the 212 data bits.
    m.Field(210, 2, static_cast<std::uint32_t>(iodp));
    return m;
}

// Fast corrections of message type 2 + block for its slots, as given.
Waas_Message Fast(int block, int iodp, std::uint32_t seconds,
                  std::initializer_list<std::pair<int, int>> corrections_and_udreis) {
    Waas_Message m(2 + block, seconds);
    m.Field(2, 2, static_cast<std::uint32_t>(iodp));
    int k = 0;
    // Values are raw 12-bit codes, so a negative correction is passed as its two's complement.
    // Thirteen slots fill the message exactly: the corrections end at bit 159 and the UDREIs at
    // bit 211.
    for (auto [fast, udrei] : corrections_and_udreis) {
        m.Field(4 + 12 * k, 12, static_cast<std::uint32_t>(fast));
        m.Field(160 + 4 * k, 4, static_cast<std::uint32_t>(udrei));
        ++k;
    }
    return m;
}

// Runs messages through the adaptor one at a time. Tests look at both the block delivered to the
// host and the correction state kept inside the adaptor, which carries over from message to
// message within a test.
class Waas_Adaptor : public Host_Test {
  protected:
    // Sends the message; returns the block it gave.
    Received_Block Send(const Waas_Message& m) {
        WAAS_Data* w = rig.waas_server.Malloc_WAAS();
        *w = m.Record();
        rig.waas_server.Send_WAAS(w);
        std::vector<Received_Block> all = Pump();
        // Pump returns the blocks of the whole test, so the total must grow by exactly one per
        // message, even for a message that changes nothing.
        EXPECT_EQ(all.size(), ++sent_);
        // EXPECT_EQ does not stop the test, so a missing block must not lead to back() on an empty
        // vector.
        return all.empty() ? Received_Block{} : all.back();
    }
    std::vector<int> Mask_List() const {
        std::vector<int> list;
        for (int k = 0; k < WAAS_Corrections::SLOTS; ++k) list.push_back(State().Satellite(k));
        while (!list.empty() && list.back() == -1) list.pop_back();
        return list;
    }
    const WAAS_Corrections& State() const { return rig.waas.Corrections(); }

    Adaptor_Rig rig{&target, &decoder};

  private:
    size_t sent_ = 0;
};

TEST_F(Waas_Adaptor, NothingIsAppliedBeforeTheFirstMask) {
    Waas_Message mixed(24, 0);
    Waas_Message degradation(7, 0);
    // Covers types 2 to 5, 7 and 24. Their IODP field reads 0, which must not match the unset IODP
    // of -1.
    for (const Waas_Message& m :
         {Fast(0, 0, 0, {{5, 1}}), Fast(1, 0, 0, {{5, 1}}), Fast(2, 0, 0, {{5, 1}}),
          Fast(3, 0, 0, {{5, 1}}), degradation, mixed}) {
        const Received_Block b = Send(m);
        EXPECT_TRUE(b.corrections.empty());
        EXPECT_EQ(b.message, m.Record().bytes[7] >> 2);
    }
    EXPECT_EQ(State().Iodp(), -1);
    EXPECT_EQ(State().Block_Time(0), -1.0);
    // Zero is a usable UDREI, so an empty slot has to be marked with -1.
    EXPECT_EQ(State().Udrei(0), -1);
}

TEST_F(Waas_Adaptor, MaskIsRebuiltFromItsFirstSlot) {
    const Received_Block b = Send(Mask({1, 5, 120}, 2, 3600));
    EXPECT_EQ(Mask_List(), (std::vector<int>{1, 5, 120}));
    EXPECT_EQ(State().Iodp(), 2);
    EXPECT_EQ(b.kind, Block_Kind::Waas);
    EXPECT_EQ(b.class_name, "WAASData");
    EXPECT_EQ(b.message, 1);
    EXPECT_EQ(b.working, -1);
    EXPECT_EQ(b.waas_sat, 122);
    EXPECT_EQ(b.rsec, 1500 * 604800.0 + 3600);
    EXPECT_EQ(b.sec, 0.0);
    EXPECT_EQ(b.station_id, -1);
    EXPECT_EQ(b.status, 4371);
    // Slots left over from the longer mask must be emptied too, otherwise 5 and 120 would still
    // follow the 7.
    Send(Mask({7}, 2));
    EXPECT_EQ(Mask_List(), std::vector<int>{7});
    // Bits outside the three ranges name no satellite.
    Send(Mask({33, 37, 62, 119, 139}, 2));
    EXPECT_EQ(Mask_List(), std::vector<int>{});
}

TEST_F(Waas_Adaptor, MaskWithMoreThan51SatellitesKeeps51) {
    Waas_Message all(1, 0);
    // Sets the bits of 32 + 24 + 19 = 75 satellites. The 32 lowest numbers fill slots 0 to 31,
    // leaving 19 slots for 38 to 56; the rest find no slot.
    all.Field(0, 32, 0xFFFFFFFF).Field(37, 24, 0xFFFFFF).Field(119, 19, 0x7FFFF);
    Send(all);
    const std::vector<int> list = Mask_List();
    ASSERT_EQ(list.size(), 51u);
    EXPECT_EQ(list[31], 32);
    EXPECT_EQ(list[32], 38);
    EXPECT_EQ(list[50], 56);
}

TEST_F(Waas_Adaptor, FastCorrectionsAreSigned12BitEighthsOfAMetre) {
    Send(Mask({1, 2, 3, 4}, 1));
    // Codes above 2047 are negative: 4095 is -1, or -0.125 m, and 2048 is -2048, or -256 m. 2047
    // is the largest, 255.875 m.
    const Received_Block b = Send(Fast(0, 1, 100, {{4095, 3}, {2047, 4}, {2048, 5}, {8, 15}}));
    // The message carries thirteen slots, but only the four with a satellite in the mask yield
    // corrections.
    ASSERT_EQ(b.corrections.size(), 4u);
    EXPECT_EQ(b.corrections[0].prc, -0.125);
    EXPECT_EQ(b.corrections[1].prc, 255.875);
    EXPECT_EQ(b.corrections[2].prc, -256.0);
    EXPECT_EQ(b.corrections[3].prc, 1.0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.corrections[k].id, k + 1);
        EXPECT_EQ(b.corrections[k].degradation, -1);
    }
    EXPECT_EQ(b.corrections[0].udrei, 3);
    EXPECT_EQ(b.corrections[3].udrei, 15);
    EXPECT_EQ(b.delays[0], 0.0);
    EXPECT_EQ(State().Block_Time(0), 1500 * 604800.0 + 100);
}

TEST_F(Waas_Adaptor, LaterCorrectionBlocksFillTheirOwnSlots) {
    Waas_Message mask(1, 0);
    mask.Field(0, 32, 0xFFFFFFFF).Field(37, 19, 0x7FFFF);  // 51 satellites
    Send(mask);
    // Each block covers 13 slots, so block 3 starts at slot 39 and has room for 12 up to slot 50.
    // The thirteenth pair has no slot and must be ignored.
    Send(Fast(3, 0, 50,
              {{1, 2},
               {2, 2},
               {3, 2},
               {4, 2},
               {5, 2},
               {6, 2},
               {7, 2},
               {8, 2},
               {9, 2},
               {10, 2},
               {11, 2},
               {12, 2},
               {13, 2}}));
    EXPECT_EQ(State().Fast_Correction(39), 1);
    EXPECT_EQ(State().Fast_Correction(50), 12);
    EXPECT_EQ(State().Udrei(38), -1) << "type 5 holds slots 39 to 50";
    const Received_Block b = Send(Fast(1, 0, 60, {{16, 7}}));
    EXPECT_EQ(State().Fast_Correction(13), 16);
    // Block 1's other fields are 0 (UDREI 0 is a usable correction); block 3 follows.
    ASSERT_EQ(b.corrections.size(), 25u);
    EXPECT_EQ(b.corrections[0].id, 14);
    EXPECT_EQ(b.corrections[0].prc, 2.0);
    EXPECT_EQ(b.corrections[0].udrei, 7);
    EXPECT_EQ(b.corrections[1].udrei, 0);
    // Entries 0 to 12 come from slots 13 to 25, so entry 13 is slot 39. Slot 32 holds satellite
    // 38, which makes slot 39 satellite 45.
    EXPECT_EQ(b.corrections[13].id, 45);
    EXPECT_EQ(b.corrections[13].prc, 0.125);
    EXPECT_EQ(b.corrections[24].id, 56);
    EXPECT_EQ(b.corrections[24].prc, 1.5);
}

TEST_F(Waas_Adaptor, NewIodpInvalidatesEveryCorrectionUntilFastCorrectionsOfIt) {
    Send(Mask({1, 2}, 1));
    EXPECT_EQ(Send(Fast(0, 1, 10, {{8, 1}, {16, 2}})).corrections.size(), 2u);
    EXPECT_EQ(Send(Mask({1, 2}, 1)).corrections.size(), 2u) << "same IODP keeps them";
    EXPECT_TRUE(Send(Mask({1, 2}, 3)).corrections.empty());
    EXPECT_TRUE(Send(Fast(0, 1, 20, {{8, 1}, {16, 2}})).corrections.empty()) << "old IODP";
    // Neither the new mask nor the refused message touched the time of the block.
    EXPECT_EQ(State().Block_Time(0), 1500 * 604800.0 + 10);
    const Received_Block b = Send(Fast(0, 3, 30, {{24, 1}}));
    // Slot 1 was not given, so its fields are 0, which still counts as a correction.
    ASSERT_EQ(b.corrections.size(), 2u);
    EXPECT_EQ(b.corrections[0].prc, 3.0);
}

TEST_F(Waas_Adaptor, DegradationMessageChangesOnlyTheDegradationIndicators) {
    Send(Mask({1, 2}, 2));
    Send(Fast(0, 2, 10, {{8, 1}, {16, 2}}));
    Waas_Message wrong(7, 11);
    // In type 7 the IODP is at data bits 4 and 5, and the 4-bit indicators follow from bit 8, one
    // for each slot.
    wrong.Field(4, 2, 1).Field(8, 4, 9);
    EXPECT_EQ(Send(wrong).corrections[0].degradation, -1) << "IODP does not match";
    Waas_Message degradation(7, 12);
    degradation.Field(4, 2, 2).Field(8, 4, 9).Field(12, 4, 4).Field(8 + 4 * 50, 4, 15);
    const Received_Block b = Send(degradation);
    ASSERT_EQ(b.corrections.size(), 2u);
    EXPECT_EQ(b.corrections[0].degradation, 9);
    EXPECT_EQ(b.corrections[1].degradation, 4);
    // The indicator is stored for slot 50 although the mask fills only two slots.
    EXPECT_EQ(State().Degradation(50), 15);
    EXPECT_EQ(b.corrections[0].prc, 1.0);
    EXPECT_EQ(b.corrections[1].udrei, 2);
    // A degradation message must not make the fast corrections look newer than they are.
    EXPECT_EQ(State().Block_Time(0), 1500 * 604800.0 + 10);
    EXPECT_EQ(b.message, 7);
}

TEST_F(Waas_Adaptor, CorrectionsOlderThan200SecondsAreDeliveredOnceMore) {
    Send(Mask({1}, 0));
    Send(Fast(0, 0, 1000, {{8, 1}}));
    EXPECT_EQ(Send(Waas_Message(63, 1200)).corrections.size(), 1u) << "200 s is not too old";
    // The age is 1201 - 1000 = 201 s. Expiry takes effect only after this delivery, so the host
    // sees the excessive age once before the correction disappears.
    const Received_Block late = Send(Waas_Message(63, 1201));
    ASSERT_EQ(late.corrections.size(), 1u);
    EXPECT_EQ(late.delays[0], 201.0);
    EXPECT_TRUE(Send(Waas_Message(63, 1202)).corrections.empty());
    EXPECT_EQ(Send(Fast(0, 0, 1300, {{8, 1}})).corrections.size(), 1u) << "renewed";
}

TEST_F(Waas_Adaptor, MixedCorrectionsFillSixSlotsOfTheirGroup) {
    Send(Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1));
    Waas_Message mixed(24, 500);
    // Six 12-bit corrections come first and six 4-bit UDREIs follow from bit 72. The codes 8, 16
    // up to 48 are 1 to 6 m.
    for (int k = 0; k < 6; ++k) mixed.Field(12 * k, 12, 8 * (k + 1)).Field(72 + 4 * k, 4, k + 1);
    // Bits 96 and 97 hold the IODP, bits 98 and 99 the group.
    mixed.Field(96, 2, 1).Field(98, 2, 1);
    const Received_Block b = Send(mixed);
    ASSERT_EQ(b.corrections.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(b.corrections[k].id, 7 + k);
        EXPECT_EQ(b.corrections[k].prc, k + 1.0);
        EXPECT_EQ(b.corrections[k].udrei, k + 1);
    }
    EXPECT_EQ(State().Block_Time(1), 1500 * 604800.0 + 500);
    EXPECT_EQ(State().Block_Time(0), -1.0);
}

TEST_F(Waas_Adaptor, ShortOrOversizedRecordsAreReadWithinTheirBytes) {
    Send(Mask({1, 2}, 0));
    // Only the type survives: every data bit reads 0 (IODP 0, corrections 0).
    const Received_Block b = Send(Fast(0, 0, 5, {{8, 1}, {16, 2}}).Length(8));
    // IODP 0 matches the mask, so the zeros are applied as real corrections.
    ASSERT_EQ(b.corrections.size(), 2u);
    EXPECT_EQ(b.corrections[0].prc, 0.0);
    EXPECT_EQ(b.corrections[0].udrei, 0);
    EXPECT_EQ(b.rsec, 1500 * 604800.0 + 5);
    // With length 0 even the header reads as zeros, so time and type are both 0.
    const Received_Block none = Send(Waas_Message(2, 5).Length(0));
    EXPECT_EQ(none.rsec, 0.0);
    EXPECT_EQ(none.message, 0);
    // A length beyond the record must not upset the decoding of the bytes that are there.
    Send(Mask({3}, 0).Length(100000));
    EXPECT_EQ(Mask_List(), std::vector<int>{3});
}

TEST_F(Waas_Adaptor, ReceptionTimeIsFormedIn32BitIntegers) {
    // 65535 weeks overflow 32 bits: the time wraps as two's complement.
    const Received_Block b = Send(Waas_Message(0, 0, 65535));
    // Multiplying unsigned keeps the wrap well defined here. 65535 * 604800 = 39635568000, which
    // modulo 2^32 leaves 980862336.
    const auto wrapped = static_cast<std::int32_t>(65535u * 604800u);
    EXPECT_EQ(b.rsec, static_cast<double>(wrapped));
}

}  // namespace
}  // namespace adaptor_test
