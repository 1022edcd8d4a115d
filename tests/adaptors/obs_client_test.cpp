// The observation adaptor: epochs from the observation server become
// observation blocks.
#include <gtest/gtest.h>

#include <vector>

#include "adaptors/adaptors.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// One signal as put into the record. The test values are exact in float, so the comparison with
// the host's double Doppler can be exact too.
struct Signal_In {
    int flag;
    float strength;
    double code, phase;
    float doppler;  // as the decoder stores it
};

// Frequencies not listed in signals are never stored, so the record keeps its absent marks for
// them. The defaults let a test give just a number and signals.
struct Satellite_In {
    int number;
    std::vector<Signal_In> signals;  // f = 0, 1, 2 as far as given
    double elevation = 30.0, azimuth = 120.0;
    int channel = 1, type3 = 0;
};

class Obs_Adaptor : public Host_Test {
  protected:
    void SetUp() override {
        Host_Test::SetUp();
        // Without this the server has no adaptor to hand the epochs to.
        server.Connect(&client);
    }

    // Builds a record with room for sats.size() entries and sends it. entries is the count written
    // into the record; -1 means the true one, and another value lets the record claim more than it
    // holds. Epoch types 4 and 7 are left unset, so they read as absent.
    void Send_Epoch(Gps_Time time, const std::vector<Satellite_In>& sats, int entries = -1) {
        EPO_DATA* e = server.Malloc_Obs(static_cast<int>(sats.size()));
        e->StoreGPSTime(time);
        e->StoreUint8Epo(1, static_cast<uint8_t>(entries < 0 ? sats.size() : entries));
        e->StoreUint8Epo(6, 0);
        e->StoreUint8Epo(8, 0);
        for (int i = 0; i < static_cast<int>(sats.size()); ++i) {
            const Satellite_In& s = sats[i];
            e->StoreUint8Obs(4, static_cast<uint8_t>(s.number), i);
            e->StoreUint8Obs(3, static_cast<uint8_t>(s.type3), i);
            e->StoreDoubleObs(1, s.elevation, i);
            e->StoreDoubleObs(2, s.azimuth, i);
            e->StoreUint8Obs(36, static_cast<uint8_t>(s.channel), i);
            // Each signal value has a base type number to which f is added: for f = 2 the flag is
            // type 7, strength 32, code 17, phase 22 and Doppler 27.
            for (int f = 0; f < static_cast<int>(s.signals.size()); ++f) {
                const Signal_In& g = s.signals[f];
                e->StoreUint8Obs(5 + f, static_cast<uint8_t>(g.flag), i);
                e->StoreFloatObs(30 + f, g.strength, i);
                e->StoreDoubleObs(15 + f, g.code, i);
                e->StoreDoubleObs(20 + f, g.phase, i);
                e->StoreFloatObs(25 + f, g.doppler, i);
            }
        }
        // A fatal check needs a void function and leaves only Send_Epoch; the calling test carries
        // on.
        ASSERT_TRUE(server.Send_Obs(e));
    }

    // Declared before the client, so the client is destroyed first.
    Obs_Server server;
    ObsClient client{&target, &decoder};
};

// The three signals differ in every field, so values mixed up between frequencies would show. The
// fractions are exact in binary, which allows EXPECT_EQ throughout.
TEST_F(Obs_Adaptor, EpochValuesReachTheHost) {
    decoder.flag47 = true;
    const Signal_In ca{1, 45.5f, 20000000.25, 105000000.5, 1234.5f};
    const Signal_In l1{2, 40.0f, 20000001.25, 105000001.5, 1235.5f};
    const Signal_In l2{3, 35.0f, 20000002.25, 82000000.5, 962.25f};
    Send_Epoch(Gps_Time(1500, 345600.5),
               {{5, {ca, l1, l2}, 45.5, 270.25, 3, 0}, {12, {ca}, 10.0, 5.0, 7, 0}});
    const Received_Block b = Pump_One();
    EXPECT_EQ(b.kind, Block_Kind::Observation);
    EXPECT_EQ(b.class_name, "RawObsBlock");
    EXPECT_EQ(b.decoder, Decoder_Param());
    EXPECT_EQ(b.week, 1500);
    EXPECT_EQ(b.sec, 345600.5);
    EXPECT_EQ(b.rsec, 1500 * 604800.0 + 345600.5);
    EXPECT_EQ(b.epoch4, 0.0) << "absent (-1) becomes 0";
    EXPECT_EQ(b.epoch7, 0.0);
    EXPECT_EQ(b.epoch6, 0);
    EXPECT_EQ(b.epoch8, 0);
    EXPECT_TRUE(b.decoder_flag);
    EXPECT_EQ(b.obs_types, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(b.sats.size(), 2u);

    const Satellite_Values& s = b.sats[0];
    EXPECT_EQ(s.number, 5);
    EXPECT_EQ(s.elevation, 45.5);
    EXPECT_EQ(s.azimuth, 270.25);
    EXPECT_EQ(s.channel, 3);
    EXPECT_EQ(s.type3, 0);
    // In the order of the types 0, 1, 2, so one index serves both sides.
    const Signal_In* in[3] = {&ca, &l1, &l2};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(s.signals[t].flag, in[t]->flag);
        EXPECT_EQ(s.signals[t].strength, in[t]->strength);
        EXPECT_EQ(s.signals[t].code, in[t]->code);
        EXPECT_EQ(s.signals[t].phase, in[t]->phase);
        // The adaptor negates the Doppler: 1234.5 in the record reaches the host as -1234.5.
        EXPECT_EQ(s.signals[t].doppler, -in[t]->doppler) << "the receiver's sign";
    }
    // A C/A-only satellite: L1 and L2 carry 0 and the flag as the kernel reads it.
    const Satellite_Values& ca_only = b.sats[1];
    EXPECT_EQ(ca_only.number, 12);
    EXPECT_EQ(ca_only.channel, 7);
    EXPECT_EQ(ca_only.signals[0].code, ca.code);
    for (int t = 1; t < 3; ++t) {
        // The flag alone keeps its absent mark; the other four values are turned into 0.
        EXPECT_EQ(ca_only.signals[t].flag, EPO_DATA::ABSENT_UINT8);
        EXPECT_EQ(ca_only.signals[t].strength, 0.0f);
        EXPECT_EQ(ca_only.signals[t].code, 0.0);
        EXPECT_EQ(ca_only.signals[t].phase, 0.0);
        EXPECT_EQ(ca_only.signals[t].doppler, 0.0);
    }
    Expect_All_Blocks_Ended();
}

TEST_F(Obs_Adaptor, EpochValuesThatArePresentArePassedOn) {
    // Built by hand because Send_Epoch leaves types 4 and 7 unset and stores 0 in 6 and 8.
    EPO_DATA* e = server.Malloc_Obs(0);
    e->StoreGPSTime(Gps_Time(7, 1.0));
    e->StoreUint8Epo(1, 0);
    e->StoreDoubleEpo(4, 2.5);
    // Negative but not the absent mark -1, so it has to pass unchanged.
    e->StoreDoubleEpo(7, -3.0);
    e->StoreUint8Epo(6, 9);
    e->StoreUint8Epo(8, 11);
    server.Send_Obs(e);
    const Received_Block b = Pump_One();
    EXPECT_EQ(b.epoch4, 2.5);
    EXPECT_EQ(b.epoch7, -3.0);
    EXPECT_EQ(b.epoch6, 9);
    EXPECT_EQ(b.epoch8, 11);
    EXPECT_FALSE(b.decoder_flag);
    EXPECT_TRUE(b.sats.empty()) << "an epoch of no entries still gives a block";
    // The types follow the decoder's three frequencies, not the satellites present.
    EXPECT_EQ(b.obs_types.size(), 3u);
}

// The cases sit on both edges: 0 is dropped and 1 kept, 64 kept and 65 dropped. Survivors close
// up, so number 5, third in the record, becomes satellite 0 of the block.
TEST_F(Obs_Adaptor, SatelliteNumbersOutsideOneTo64AreDropped) {
    const struct {
        std::vector<int> in;
        std::vector<int> out;
    } cases[] = {
        {{0, 70, 5}, {5}},
        {{38, 50, 62, 63, 64, 65, 200}, {38, 50, 62, 63, 64}},
        {{1, 32}, {1, 32}},
    };
    // One block comes out per epoch, so blocks[k] belongs to cases[k].
    for (const auto& c : cases) {
        std::vector<Satellite_In> sats;
        for (int n : c.in) sats.push_back({n, {{1, 40.0f, 2.0e7, 1.0e8, 100.0f}}});
        Send_Epoch(Gps_Time(1500, 0.0), sats);
    }
    const std::vector<Received_Block> blocks = Pump();
    ASSERT_EQ(blocks.size(), std::size(cases));
    for (size_t k = 0; k < blocks.size(); ++k) {
        std::vector<int> numbers;
        for (const Satellite_Values& s : blocks[k].sats) numbers.push_back(s.number);
        EXPECT_EQ(numbers, cases[k].out);
        EXPECT_EQ(blocks[k].sats.size(), cases[k].out.size());
        for (const Satellite_Values& s : blocks[k].sats) EXPECT_EQ(s.signals[0].code, 2.0e7);
    }
}

// The absent test has to come before the sign change, otherwise a stored -1 would turn into +1.
// The second satellite shows the reverse: a real Doppler of 1 does become -1.
TEST_F(Obs_Adaptor, AbsentMarksBecomeZeroWithoutASignFlip) {
    Send_Epoch(Gps_Time(1500, 0.0),
               {{9, {{4, -1.0f, -1.0, -1.0, -1.0f}}}, {10, {{4, 1, 1, 1, 1.0f}}}});
    const Received_Block b = Pump_One();
    ASSERT_EQ(b.sats.size(), 2u);
    const Signal_Values& absent = b.sats[0].signals[0];
    EXPECT_EQ(absent.strength, 0.0f);
    EXPECT_EQ(absent.code, 0.0);
    EXPECT_EQ(absent.phase, 0.0);
    EXPECT_EQ(absent.doppler, 0.0) << "a Doppler of -1 is absent, not +1";
    EXPECT_EQ(b.sats[1].signals[0].doppler, -1.0);
}

// The record holds a second signal, but with one frequency the block offers type 0 only and the
// extra signal is left out.
TEST_F(Obs_Adaptor, SingleFrequencyModelsDeliverCAOnly) {
    decoder.frequencies = 1;
    Send_Epoch(Gps_Time(1500, 0.0), {{3, {{1, 40.0f, 2.0e7, 1.0e8, 5.0f}, {2, 41, 3, 4, 5}}}});
    const Received_Block b = Pump_One();
    EXPECT_EQ(b.obs_types, std::vector<int>{0});
    ASSERT_EQ(b.sats.size(), 1u);
    EXPECT_EQ(b.sats[0].signals.size(), 1u);
    EXPECT_EQ(b.sats[0].signals[0].phase, 1.0e8);
}

// All thirty numbers are valid, so satellites are lost to the block's capacity alone, and the
// claimed count of 40 must not lead past it. Each code is 2.0e7 + n, which ties the values to
// their satellite: number 24 has to carry 20000024.
TEST_F(Obs_Adaptor, MoreEntriesThanTheBlockHoldsStayWithinIt) {
    std::vector<Satellite_In> sats;
    for (int n = 1; n <= 30; ++n) sats.push_back({n, {{1, 40.0f, 2.0e7 + n, 1.0e8, 5.0f}}});
    // The entry count may also claim more than the record holds.
    Send_Epoch(Gps_Time(1500, 0.0), sats, 40);
    const Received_Block b = Pump_One();
    ASSERT_EQ(b.sats.size(), size_t{ARawObsBlock::MAX_SATELLITES});
    EXPECT_EQ(b.sats[23].number, 24);
    EXPECT_EQ(b.sats[23].signals[0].code, 2.0e7 + 24);
}

// Notes the times in the order the dispatcher reports them.
class Time_Recorder : public TimeDispatcherFunction {
  public:
    void Time_Reached(Gps_Time t) override { times.push_back(t); }
    std::vector<Gps_Time> times;
};

TEST_F(Obs_Adaptor, EveryEpochTimeGoesToTheDispatcherFirst) {
    Time_Recorder recorder;
    client.Get_Time_Dispatcher().Register(&recorder, &TimeDispatcherFunction::Time_Reached);
    Send_Epoch(Gps_Time(1500, 1.0), {});
    Send_Epoch(Gps_Time(1500, 2.0), {});
    // Checked before Pump: the dispatcher is called while the epoch is being sent, ahead of the
    // host receiving its block. Epochs without satellites count as well.
    ASSERT_EQ(recorder.times.size(), 2u);
    EXPECT_EQ(recorder.times[0], Gps_Time(1500, 1.0));
    EXPECT_EQ(recorder.times[1], Gps_Time(1500, 2.0));
    EXPECT_EQ(Pump().size(), 2u);
}

}  // namespace
}  // namespace adaptor_test
