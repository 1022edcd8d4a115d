// Block classes: the posted view, registration, clone, status and time rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "adaptors/adaptor_target.h"
#include "adaptors/blocks/met_tilt_data.h"
#include "adaptors/blocks/position_block.h"
#include "adaptors/blocks/raw_obs_block.h"
#include "adaptors/blocks/record_blocks.h"
#include "adaptors/blocks/sensor_data.h"
#include "adaptors/blocks/waas_data.h"
#include "contracts/host/window_types.h"
#include "platform/host/instance_manager.h"

// The host's archive; blocks write nothing to it.
class SOArchive {};

namespace {

// One row of the table that the class-by-class tests walk. The name is compared with Class_Name()
// and is also the key for the counts kept by the app, so it must match the class's registered name
// exactly. Each call of make gives a new block that the caller has to end with Release() or
// Delete().
struct Block_Class {
    const char* name;
    Block_Kind kind;
    // Creates a block; returns its posting pointer and its common operations.
    std::function<Posted_Block*()> make;
};

// Turns a factory for one block class into one that returns the posting pointer, so that unrelated
// classes fit in one table. Block must be named at the call, since it cannot be deduced from a
// lambda through std::function.
template <class Block>
std::function<Posted_Block*()> Maker(std::function<Block*()> make) {
    // The factory is captured by value, because the parameter is gone by the time the table calls
    // it.
    return [make] { return Posting_Pointer(make()); };
}

// Source records for the blocks built from a pointer. They have static storage, so the pointers
// stay valid whenever a factory runs.
const almanac ALMANAC{};
const KeplerData EPHEMERIS{};
const GlonassEph GLONASS{};
const IONOT IONO{};
const UTCT UTC{};
const Voltage_Data VOLTAGE{};
const double BLOCK_TIMES[4] = {1, 2, 3, 4};

const std::vector<Block_Class>& Every_Block_Class() {
    // Built on the first call and then shared. Filling it stores factories only and creates no
    // block, so it leaves the counts alone. Each name may appear only once, because the tests
    // expect exact counts per name.
    static const std::vector<Block_Class> classes = {
        {"RawObsBlock", Block_Kind::Observation,
         Maker<RawObsBlock>([] { return new RawObsBlock(); })},
        {"PositionBlock", Block_Kind::Position,
         Maker<PositionBlock>([] { return new PositionBlock(); })},
        {"RawAlmBlock", Block_Kind::Almanac,
         Maker<RawAlmBlock>([] { return new RawAlmBlock(&ALMANAC); })},
        {"RawEphBlock", Block_Kind::Ephemeris,
         Maker<RawEphBlock>([] { return new RawEphBlock(&EPHEMERIS); })},
        {"RawEphGloBlock", Block_Kind::Glonass_Ephemeris,
         Maker<RawEphGloBlock>([] { return new RawEphGloBlock(&GLONASS); })},
        {"IonoRawBlock", Block_Kind::Ionosphere,
         Maker<IonoRawBlock>([] { return new IonoRawBlock(&IONO); })},
        {"UTCTimeBlock", Block_Kind::Utc,
         Maker<UTCTimeBlock>([] { return new UTCTimeBlock(&UTC); })},
        {"VoltageBlock", Block_Kind::Voltage,
         Maker<VoltageBlock>([] { return new VoltageBlock(&VOLTAGE); })},
        {"MetTiltData", Block_Kind::Met_Tilt,
         Maker<MetTiltData>([] { return new MetTiltData(1.0, "ab", "cd"); })},
        {"TiltData", Block_Kind::Tilt, Maker<TiltData>([] { return new TiltData(1.0, 2.0, 3.0); })},
        {"WeatherData", Block_Kind::Weather,
         Maker<WeatherData>([] { return new WeatherData(1.0, 2.0, 3.0, 4.0); })},
        {"WAASData", Block_Kind::Waas,
         Maker<WAASData>([] { return new WAASData(1.0, 122, BLOCK_TIMES); })},
    };
    return classes;
}

class Blocks : public ::testing::Test {
  protected:
    // gtest makes a new fixture for each test, so the counts start afresh and cover only the
    // blocks of that test.
    platform::Counting_App app{"blocks test"};
};

TEST_F(Blocks, EveryClassIsReadableThroughThePointerItIsPostedWith) {
    for (const Block_Class& c : Every_Block_Class()) {
        SCOPED_TRACE(c.name);
        Posted_Block* posted = c.make();
        ADataBlock* data = posted->Data_Block();
        ASSERT_NE(data, nullptr);
        // The posting pointer is the block object's own address.
        void* object = dynamic_cast<void*>(data);
        EXPECT_EQ(static_cast<void*>(posted), object);
        // Takes the pointer through an integer, as a window message carries it. Casting back
        // adjusts nothing, so this works only while the Posted_Block part lies at the very start
        // of the block object.
        auto* host_view = reinterpret_cast<Posted_Block*>(reinterpret_cast<WPARAM>(object));
        EXPECT_EQ(host_view->Kind(), c.kind);
        EXPECT_EQ(host_view->Data_Block(), data);
        EXPECT_EQ(host_view->Obs_Block() != nullptr, c.kind == Block_Kind::Observation);
        EXPECT_EQ(data->Class_Name(), c.name);
        EXPECT_EQ(app.Live(c.name), 1);
        // Gives up the only reference, after which data and posted must not be used. The checks
        // below ask the app, not the block.
        data->Release();
        EXPECT_EQ(app.Created(c.name), 1);
        EXPECT_EQ(app.Destroyed(c.name), 1);
    }
}

TEST_F(Blocks, CloneKeepsTheStationIdAndTakesTheClassDefaultStatus) {
    for (const Block_Class& c : Every_Block_Class()) {
        SCOPED_TRACE(c.name);
        ADataBlock* block = c.make()->Data_Block();
        const int default_status = block->GetStatus();
        // Moves the status off its default, so that a clone that copied the status would fail the
        // check below.
        block->SetStatus(default_status + 7);
        block->SetStationID(42);
        auto* clone = static_cast<ADataBlock*>(block->Clone());
        EXPECT_EQ(clone->Kind(), c.kind);
        EXPECT_EQ(clone->GetStationID(), 42);
        EXPECT_EQ(clone->GetStatus(), default_status);
        EXPECT_EQ(clone->RSec(), block->RSec());
        EXPECT_EQ(app.Live(c.name), 2);
        // The original ends first and the clone is released afterwards, which shows that the clone
        // has a life of its own: the live count goes from 2 to 0.
        EXPECT_EQ(block->Delete(), 1);
        clone->Release();
        EXPECT_EQ(app.Live(c.name), 0);
    }
}

TEST_F(Blocks, ModuleBlocksHaveTheirDefaultsAndStatusAnswers) {
    auto* tilt = new TiltData();
    auto* weather = new WeatherData();
    auto* waas = new WAASData(0.0, 0, nullptr);
    EXPECT_EQ(tilt->GetStatus(), 4379);
    EXPECT_EQ(weather->GetStatus(), 4370);
    EXPECT_EQ(waas->GetStatus(), 4371);
    EXPECT_EQ(tilt->GetStationID(), 0);
    EXPECT_EQ(weather->GetStationID(), 0);
    EXPECT_EQ(waas->GetStationID(), -1);
    // The answers differ by class: tilt and weather return 0 although the status is stored, as the
    // read below shows for tilt, while WAAS returns the new value.
    EXPECT_EQ(tilt->SetStatus(9), 0);
    EXPECT_EQ(weather->SetStatus(9), 0);
    EXPECT_EQ(waas->SetStatus(9), 9);
    EXPECT_EQ(tilt->GetStatus(), 9);
    EXPECT_EQ(waas->SetStationID(5), 5);
    EXPECT_EQ(waas->Message(), -1);
    EXPECT_EQ(waas->Working(), -1);
    EXPECT_EQ(waas->NumSat(), 0);
    // The delay is the block's time less the correction block's time, here 0 - (-1) = 1.
    EXPECT_EQ(waas->GetDelay(0), 1.0) << "block times -1 without a list";
    SOArchive archive;
    EXPECT_EQ(tilt->Serialize(archive), 0);
    EXPECT_EQ(tilt->BinarySize(), 0);
    tilt->Release();
    weather->Release();
    waas->Release();
}

TEST_F(Blocks, TimesInTheWeekAndSinceTheOrigin) {
    // 604803600.5 in all. The half second is exact in a double, so the comparisons need no
    // tolerance.
    const double t = 1000 * 604800.0 + 3600.5;
    auto* tilt = new TiltData(t, 0, 0);
    auto* weather = new WeatherData(t, 0, 0, 0);
    auto* met = new MetTiltData(t, "ab", "cd");
    auto* waas = new WAASData(t, 0, nullptr);
    almanac alm{};
    alm.trecv = 12345;
    auto* alm_block = new RawAlmBlock(&alm);
    IONOT iono{};
    iono.time = -1;  // a 32-bit unsigned stamp
    auto* iono_block = new IonoRawBlock(&iono);
    // The list type is spelled out because the pointers have different types, from which a plain
    // braced list could not deduce a common one.
    for (ADataBlock* b : std::initializer_list<ADataBlock*>{tilt, weather, met}) {
        EXPECT_EQ(b->RSec(), t);
        EXPECT_EQ(b->Sec(), 3600.5);
    }
    EXPECT_EQ(weather->Rtime(), t);
    // WAAS keeps the full time but answers 0 for the time in the week, so it is left out of the
    // loop above.
    EXPECT_EQ(waas->RSec(), t);
    EXPECT_EQ(waas->Sec(), 0.0);
    // The receive time of 12345 set in the almanac does not become the block's time.
    EXPECT_EQ(alm_block->RSec(), 0.0);
    EXPECT_EQ(alm_block->Sec(), 0.0);
    EXPECT_EQ(iono_block->RSec(), 4294967295.0);
    for (ADataBlock* b :
         std::initializer_list<ADataBlock*>{tilt, weather, met, waas, alm_block, iono_block})
        b->Release();
}

TEST_F(Blocks, WaasDelaysFollowTheFourCorrectionBlocks) {
    const double times[4] = {100, 200, 300, 400};
    auto* waas = new WAASData(1000, 0, times);
    // Both ends of each group are probed. Indexes 0 to 12 use the first time, 1000 - 100 = 900,
    // and 13 moves on to the second, 1000 - 200 = 800. The last group ends at 50, one entry
    // shorter than the others.
    for (auto [k, delay] : std::vector<std::pair<int, double>>{
             {0, 900}, {12, 900}, {13, 800}, {25, 800}, {26, 700}, {38, 700}, {39, 600}, {50, 600}})
        EXPECT_EQ(waas->GetDelay(k), delay) << k;
    for (int i = 0; i < 60; ++i) waas->Add(i, 1, 0.5, 2);
    EXPECT_EQ(waas->NumSat(), 51) << "at most 51 corrections";
    // The first 51 corrections are kept and the later nine dropped; nothing is overwritten.
    EXPECT_EQ(waas->Id(50), 50);
    EXPECT_EQ(waas->Prc(51), -1.0);
    EXPECT_EQ(waas->Udre(-1), -1);
    auto* clone = static_cast<WAASData*>(waas->Clone());
    EXPECT_EQ(clone->NumSat(), 51);
    EXPECT_EQ(clone->DegF(7), 2);
    EXPECT_EQ(clone->GetDelay(50), 600);
    waas->Release();
    clone->Release();
}

TEST_F(Blocks, ObservationSettersStayInsideTheBlock) {
    auto* obs = new RawObsBlock();
    const int types[7] = {0, 1, 2, 3, 4, 5, 6};
    obs->SetObsTypes(7, types);
    EXPECT_EQ(obs->GetNumObsTypes(), 5);
    EXPECT_EQ(obs->GetObsType(4), 4);
    EXPECT_EQ(obs->GetObsType(5), -1);
    // Shortens the list to types 0 and 1, which is why the code for type 2 below is ignored.
    obs->SetObsTypes(2, types);
    obs->SetSvNumber(0, 64);
    obs->SetSvNumber(1, 65);  // no such satellite number
    obs->SetSvNumber(24, 3);  // no such index
    obs->SetSvNumber(-1, 3);
    obs->SetCode(0, 1, 2.5);
    obs->SetCode(0, 2, 9.0);  // not one of the block's types
    obs->SetDoppler(24, 0, 1.0);
    obs->SetNumSat(30);
    EXPECT_EQ(obs->GetNumSat(), 24);
    obs->SetNumSat(-3);
    EXPECT_EQ(obs->GetNumSat(), 0);
    // Read while the satellite count is 0: the count neither erases entries nor limits the
    // getters.
    EXPECT_EQ(obs->GetSvNumber(0), 64);
    EXPECT_EQ(obs->GetSvNumber(1), 0);
    EXPECT_EQ(obs->GetCode(0, 1), 2.5);
    EXPECT_EQ(obs->GetCode(0, 2), 0.0);
    EXPECT_EQ(obs->GetDoppler(99, 0), 0.0);
    obs->SetObsTypes(3, nullptr);
    EXPECT_EQ(obs->GetNumObsTypes(), 0);
    for (int type : {0, 1, 2}) EXPECT_EQ(RawObsBlock::GetFreqTypeFromObsType(type), type);
    EXPECT_EQ(RawObsBlock::GetFreqTypeFromObsType(3), -1);
    EXPECT_EQ(RawObsBlock::GetFreqTypeFromObsType(-1), -1);
    obs->Release();
}

// The whole-signal setter lands where the single setters and the getters
// look: the first slot of a type, also for repeated and large types.
TEST_F(Blocks, ASignalSetAtOnceIsWhereItsTypeIsRead) {
    auto* obs = new RawObsBlock();
    const int types[5] = {2, 40, 2, 0, -7};
    obs->SetObsTypes(5, types);
    EXPECT_EQ(obs->SlotOf(2), 0) << "the first of equal types";
    EXPECT_EQ(obs->SlotOf(40), 1);
    EXPECT_EQ(obs->SlotOf(0), 3);
    EXPECT_EQ(obs->SlotOf(-7), 4);
    EXPECT_EQ(obs->SlotOf(1), -1);
    // The slot is looked up by type here, while the getters below take the type itself. After the
    // slot come flag, signal strength, code, phase and Doppler.
    obs->SetSignalAt(0, obs->SlotOf(40), 3, 41.5f, 2.0e7, 1.1e8, -250.5);
    obs->SetSignalAt(0, obs->SlotOf(-7), 4, 12.0f, 5.0, 6.0, 7.0);
    obs->SetSignalAt(0, -1, 9, 1, 1, 1, 1);  // no such slot: nothing written
    obs->SetSignalAt(0, 5, 9, 1, 1, 1, 1);
    obs->SetSignalAt(24, 0, 9, 1, 1, 1, 1);
    EXPECT_EQ(obs->GetFlag(0, 40), 3);
    EXPECT_EQ(obs->GetSignalStrength(0, 40), 41.5f);
    EXPECT_EQ(obs->GetCode(0, 40), 2.0e7);
    EXPECT_EQ(obs->GetPhase(0, 40), 1.1e8);
    EXPECT_EQ(obs->GetDoppler(0, 40), -250.5);
    EXPECT_EQ(obs->GetCode(0, -7), 5.0);
    // Type 2 owns slot 0, so a zero here shows that none of the refused writes landed there.
    EXPECT_EQ(obs->GetCode(0, 2), 0.0);
    obs->SetCode(0, 2, 8.0);
    EXPECT_EQ(obs->GetCode(0, 2), 8.0);
    const int fewer[2] = {0, 0};
    obs->SetObsTypes(2, fewer);  // the slots follow the new list
    EXPECT_EQ(obs->SlotOf(2), -1);
    EXPECT_EQ(obs->SlotOf(0), 0);
    obs->Release();
}

TEST(Block_Registration, HostWithoutInstanceManagerIsNeverCalled) {
    platform::Counting_App counting("not current");
    CWinApp plain("plain");
    // Replaces the counting app as the current one. The first block then meets an application
    // without an instance manager, the second no application at all.
    AfxGetModuleState()->m_pCurrentWinApp = &plain;
    (new TiltData())->Release();
    AfxGetModuleState()->m_pCurrentWinApp = nullptr;
    (new TiltData())->Release();
    EXPECT_EQ(counting.Total_Created(), 0);
}

TEST(Block_Registration, BlocksMadeOnOneThreadAndEndedOnAnotherAreCountedOnce) {
    platform::Counting_App counting("threads");
    constexpr int BLOCKS = 500;
    std::vector<ADataBlock*> made(BLOCKS);
    std::thread maker([&] {
        for (ADataBlock*& b : made) b = new TiltData();
    });
    // The maker must be finished before the other threads start, since they read the vector
    // without a lock.
    maker.join();
    std::thread first([&] {
        for (int i = 0; i < BLOCKS; i += 2) made[i]->Release();
    });
    // Odd indexes here, even ones in the first thread, so each block is ended exactly once, half
    // by Delete() and half by Release(). Both ways must count as one destruction.
    std::thread second([&] {
        for (int i = 1; i < BLOCKS; i += 2) made[i]->Delete();
    });
    first.join();
    second.join();
    EXPECT_EQ(counting.Created("TiltData"), BLOCKS);
    EXPECT_EQ(counting.Destroyed("TiltData"), BLOCKS);
}

}  // namespace
