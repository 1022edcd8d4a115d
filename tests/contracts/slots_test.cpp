// The interfaces that cross the module boundary, called by slot number
// through their tables: the factory, the raw decoder instance, the host's
// interface manager, instance manager and data target, and the data blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "adaptors/blocks/raw_obs_block.h"
#include "adaptors/blocks/sensor_data.h"
#include "contracts/blocks/posted_block.h"
#include "contracts/host/ov_raw_decoder.h"
#include "contracts/table_slot.h"
#include "platform/clock.h"
#include "platform/host/data_target.h"
#include "platform/host/host_application.h"
#include "shell/raw_factory.h"

namespace {

// A host calls these tables by position, so adding or reordering virtual functions ahead of a slot
// breaks it even though everything still compiles. Asking slot 0 for 102 takes a reference that
// slot 1 gives back. Asking for 7 answers null and takes none, or the count would not return to 0.
TEST(Table_Slots, InterfaceManagerRegistersInSlotsTwoAndThree) {
    platform::Host_Application host("slot host");
    OvUnknown* manager = Call_Slot<OvUnknown*>(static_cast<OvInterMan*>(&host), 0, 102);
    ASSERT_EQ(manager, static_cast<OvInterMan*>(&host));
    EXPECT_EQ(Call_Slot<OvUnknown*>(manager, 0, 7), nullptr);

    OvUnknown* object = &CAshtechRawFactory::Instance();
    Call_Slot<void>(manager, 2, 788, object);
    EXPECT_EQ(host.Registered(788), object);
    Call_Slot<void>(manager, 3, 788, object);
    EXPECT_EQ(host.Registered(788), nullptr);

    EXPECT_EQ(Call_Slot<int>(manager, 1), 0) << "the reference from slot 0 given back";
    EXPECT_EQ(host.References(), 0);
}

TEST(Table_Slots, FactoryAnswersInItsFiveSlots) {
    platform::Host_Application host("slot host");
    CAshtechRawFactory& factory = CAshtechRawFactory::Instance();
    // The cast picks the OvDecoderFactory part before the type is lost in the void pointer; the
    // slots are counted in the table of that part.
    const void* table = static_cast<OvDecoderFactory*>(&factory);

    EXPECT_EQ(Call_Slot<OvUnknown*>(table, 0, 102), nullptr);
    EXPECT_STREQ(Call_Slot<const char*>(table, 4), "Ashtech");
    // Both slots create a decoder, one from three arguments and the other from two. The u suffixes
    // matter, because a call by slot number is not checked against the method's declaration.
    for (int slot : {2, 3}) {
        auto* raw = slot == 2 ? Call_Slot<OvRawDecoder*>(table, 2, 1u, 2u, 3u)
                              : Call_Slot<OvRawDecoder*>(table, 3, 1u, 2u);
        ASSERT_NE(raw, nullptr) << "slot " << slot;
        EXPECT_STREQ(Call_Slot<const char*>(raw, 2), "Ashtech");
        // The pointer is dead after this call.
        EXPECT_EQ(Call_Slot<int>(raw, 0), 0) << "Destroy ends it";
    }

    // Release answers -1 without a host. With one, it removes the entry under 788 and returns the
    // interface manager reference it took, so the count ends at 0.
    factory.Set_Host(nullptr);
    EXPECT_EQ(Call_Slot<int>(table, 1), -1) << "no host, no interface manager";
    factory.Set_Host(static_cast<OvInterMan*>(&host));
    host.Register(788, &factory);
    EXPECT_EQ(Call_Slot<int>(table, 1), 0);
    EXPECT_EQ(host.Registered(788), nullptr) << "Release unregisters";
    EXPECT_EQ(host.References(), 0);
    // The factory is a single shared instance and outlives the local host, so a pointer left here
    // would dangle in later tests.
    factory.Set_Host(nullptr);
}

TEST(Table_Slots, RawDecoderAnswersInTheSlotsOfItsTable) {
    // Declared before the decoder is made, so that the clock is still there when slot 0 ends the
    // decoder.
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    OvRawDecoder* raw = CAshtechRawFactory::Instance().CreateRawDecoder(0, 0);
    ASSERT_NE(raw, nullptr);
    EXPECT_STREQ(Call_Slot<const char*>(raw, 2), "Ashtech");
    EXPECT_EQ(Call_Slot<int>(raw, 8), 1027);
    EXPECT_FALSE(Call_Slot<bool>(raw, 12)) << "IsActive";
    // The answers up to slot 33 are those of an instance with no receiver decoder yet. The same
    // slot 21 gives 3 once model type 146 is set up below.
    EXPECT_EQ(Call_Slot<int>(raw, 21, 0), 1) << "GetFrequencies without model";
    EXPECT_EQ(Call_Slot<int>(raw, 22, 1), 1);
    EXPECT_EQ(Call_Slot<int>(raw, 22, 9), 2);
    EXPECT_EQ(Call_Slot<int>(raw, 23), 24) << "GetMaxSatellites without decoder";
    EXPECT_EQ(Call_Slot<int>(raw, 28, 0), 1);
    EXPECT_EQ(Call_Slot<std::uint32_t>(raw, 37, 7u, 8u), 7u);
    EXPECT_EQ(Call_Slot<double>(raw, 39, 1, 2), 0.0);
    EXPECT_EQ(Call_Slot<Decoder*>(raw, 33), nullptr);

    DecoderSettings settings;
    settings.model_type = 146;
    EXPECT_FALSE(Call_Slot<bool>(raw, 49, &settings)) << "ReviewSettings";
    // This is the step that fills slots 33 and 34, and both must then return the same decoder.
    EXPECT_TRUE(Call_Slot<bool>(raw, 50, &settings)) << "CreateReceiverDecoder";
    EXPECT_NE(Call_Slot<Decoder*>(raw, 33), nullptr);
    EXPECT_EQ(Call_Slot<Decoder*>(raw, 34), Call_Slot<Decoder*>(raw, 33));
    EXPECT_EQ(Call_Slot<int>(raw, 21, 0), 3) << "three observation types for 146";
    EXPECT_EQ(Call_Slot<int>(raw, 0), 0);
}

// Slot 0 of the instance manager counts a creation and slot 1 an end, by class name. After two
// creations and one end, Created stays at 2 and Live is 2 - 1 = 1.
TEST(Table_Slots, HostDataTargetAndInstanceManager) {
    platform::Host_Data_Target target([](UINT, WPARAM, LPARAM) {});
    const void* as_target = static_cast<OvDataTarget*>(&target);
    EXPECT_EQ(Call_Slot<OvUnknown*>(as_target, 0, 1), nullptr);
    EXPECT_EQ(Call_Slot<CWnd*>(as_target, 1), target.GetWindow());
    target.Close();

    platform::Counting_Instance_Manager counts;
    const void* manager = static_cast<ARefCountMan*>(&counts);
    Call_Slot<void>(manager, 0, 0, "TiltData");
    Call_Slot<void>(manager, 0, 0, "TiltData");
    Call_Slot<void>(manager, 1, 0, "TiltData");
    EXPECT_EQ(counts.Created("TiltData"), 2);
    EXPECT_EQ(counts.Live("TiltData"), 1);
}

// Slots 0 to 12 of a block, the way the host reads the posted parameter.
void Check_Block_Slots(Posted_Block* posted, const std::string& name, Block_Kind kind,
                       platform::Counting_App& app) {
    SCOPED_TRACE(name);
    // Used as a bare address from here on, as a host does with the posted parameter. This works
    // only while the ADataBlock part lies at the very start.
    const void* block = posted;
    EXPECT_EQ(block, static_cast<const void*>(posted->Data_Block()))
        << "the block begins with its ADataBlock part";
    EXPECT_EQ(app.Live(name), 1);

    EXPECT_EQ(Call_Slot<long>(block, 3), 0) << "BinarySize";
    // Slots 5 and 6 are checked as a pair, set and then read back; slot 8 also returns the new
    // value itself. The station number 12 is needed again for the clone.
    Call_Slot<int>(block, 5, 77);
    EXPECT_EQ(Call_Slot<int>(block, 6), 77) << "GetStatus";
    EXPECT_EQ(Call_Slot<int>(block, 8, 12), 12) << "SetStationID";
    EXPECT_EQ(Call_Slot<int>(block, 7), 12) << "GetStationID";
    EXPECT_DOUBLE_EQ(Call_Slot<double>(block, 10), posted->Data_Block()->RSec());
    EXPECT_DOUBLE_EQ(Call_Slot<double>(block, 9), posted->Data_Block()->Sec());
    EXPECT_EQ(Call_Slot<Block_Kind>(block, 11), kind);
    auto* obs = Call_Slot<ARawObsBlock*>(block, 12);
    EXPECT_EQ(obs != nullptr, kind == Block_Kind::Observation);
    // The slot and the run-time cast must give the same address, or both null, since a host may
    // use either.
    EXPECT_EQ(dynamic_cast<ARawObsBlock*>(posted->Data_Block()), obs) << "a host's run-time cast";
    EXPECT_EQ(dynamic_cast<ObsData*>(posted->Data_Block()) != nullptr, obs != nullptr);

    // The clone is a separate counted block that carries the station number over. It is ended
    // through slot 1, which must leave the original alive.
    auto* clone = Call_Slot<NotifyData*>(block, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(app.Live(name), 2);
    EXPECT_EQ(static_cast<ADataBlock*>(clone)->GetStationID(), 12);
    EXPECT_EQ(Call_Slot<int>(static_cast<ADataBlock*>(clone), 1), 1) << "Delete";
    EXPECT_EQ(app.Live(name), 1);
    // The block is gone after this, so callers must not touch the pointer they passed in.
    Call_Slot<void>(block, 4);
    EXPECT_EQ(app.Live(name), 0) << "Release ends the block";
}

TEST(Table_Slots, BlocksHaveReleaseInSlotFour) {
    platform::Counting_App app("slot host");
    // The blocks are counted through the current application object, so the live counts mean
    // nothing unless it is this one.
    ASSERT_EQ(AfxGetApp(), &app);

    auto* obs = new RawObsBlock();
    obs->SetSec(3600.0);
    obs->SetWeek(1459);
    Check_Block_Slots(static_cast<ADataBlock*>(obs), "RawObsBlock", Block_Kind::Observation, app);

    // The time is one number of seconds: 1459 weeks of 604800 s plus 10 s, which is 882403210.
    auto* tilt = new TiltData(1459 * 604800.0 + 10.0, 0.5, 0.25);
    Check_Block_Slots(static_cast<ADataBlock*>(tilt), "TiltData", Block_Kind::Tilt, app);
    EXPECT_EQ(app.Total_Live(), 0);
}

}  // namespace
