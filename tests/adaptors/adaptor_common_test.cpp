// What all ten adaptors share: names, message codes, posting and the fate of
// every block.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "adaptor_rig.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// Every test here drives the servers of a rig and then holds what Pump() returns against the
// creation and destruction counts kept by app.
class Adaptors : public Host_Test {
  protected:
    Adaptor_Rig rig{&target, &decoder};

    struct Named {
        Object_Client* client;
        Object_Server* server;
        const char* name;
        const char* base;
        CL_Mesg probe;
    };
    // Pairs each client with its own server, the names it must answer to and the probe code meant
    // for its kind. NamesAndCodes covers an adaptor only if it has a row here.
    std::vector<Named> All() {
        return {{&rig.obs, &rig.obs_server, "ObsClient", "Obs_Client", CL_PROBE_OBS},
                {&rig.pos, &rig.pos_server, "PosClient", "Pos_Client", CL_PROBE_POS},
                {&rig.alm, &rig.alm_server, "AlmClient", "Alm_Client", CL_PROBE_ALM},
                {&rig.eph, &rig.eph_server, "EphClient", "Eph_Client", CL_PROBE_EPH},
                {&rig.glo, &rig.glo_server, "EphGloClient", "Glo_Eph_Client", CL_PROBE_GLO_EPH},
                {&rig.iono, &rig.iono_server, "IonoClient", "IONO_Client", CL_PROBE_IONO},
                {&rig.utc, &rig.utc_server, "UTCClient", "UTC_Client", CL_PROBE_UTC},
                {&rig.met, &rig.met_server, "MetClient", "Met_Client", CL_PROBE_MET},
                {&rig.voltage, &rig.voltage_server, "VoltageClient", "Voltage_Client",
                 CL_PROBE_VOLTAGE},
                {&rig.waas, &rig.waas_server, "WAASClient", "WAAS_Client", CL_PROBE_WAAS}};
    }
};

TEST_F(Adaptors, NamesAndCodes) {
    for (const Named& a : All()) {
        SCOPED_TRACE(a.name);
        EXPECT_STREQ(a.client->GetName(), a.name);
        EXPECT_TRUE(a.client->IsInheritedFrom(a.base));
        EXPECT_TRUE(a.client->IsInheritedFrom("Object_Client"));
        EXPECT_TRUE(a.client->Send(*a.server, a.probe)) << "its own type probe";
        // A foreign probe must be refused. The observation probe serves as the foreign one for
        // every client but the observation client, which gets the position probe instead.
        EXPECT_FALSE(
            a.client->Send(*a.server, a.probe == CL_PROBE_OBS ? CL_PROBE_POS : CL_PROBE_OBS));
        EXPECT_FALSE(a.client->Send(*a.server, CL_REFUSE));
        EXPECT_TRUE(a.client->Send(*a.server, CL_BYTES_NEEDED)) << "nothing on offer";
        EXPECT_TRUE(a.client->Send(*a.server, CL_TICK));
    }
    // The messages above are only questions, so they must leave nothing in the queue and create no
    // block.
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(app.Total_Created(), 0) << "no record touched, no block made";
}

TEST_F(Adaptors, PositionAdaptorAnswersFalseWithoutARecord) {
    EXPECT_FALSE(rig.pos.Send(rig.pos_server, CL_DATA_READY));
    EXPECT_EQ(app.Total_Created(), 0);
}

TEST_F(Adaptors, EveryBlockReachesTheHostOnceAndEndsOnce) {
    rig.Send_One_Of_Each();
    const std::vector<Received_Block> blocks = Pump();
    ASSERT_EQ(blocks.size(), size_t{Adaptor_Rig::BLOCKS_OF_ONE_EACH});
    // Eleven blocks with eleven distinct kinds means that no kind arrived twice and none was left
    // out.
    std::set<Block_Kind> kinds;
    for (const Received_Block& b : blocks) {
        kinds.insert(b.kind);
        EXPECT_EQ(b.decoder, Decoder_Param()) << b.class_name;
        EXPECT_EQ(app.Created(b.class_name), 1) << b.class_name;
        EXPECT_EQ(app.Destroyed(b.class_name), 1) << b.class_name;
    }
    EXPECT_EQ(kinds.size(), size_t{Adaptor_Rig::BLOCKS_OF_ONE_EACH}) << "one of every kind";
    EXPECT_EQ(app.Total_Created(), Adaptor_Rig::BLOCKS_OF_ONE_EACH);
    Expect_All_Blocks_Ended();
    EXPECT_EQ(rig.obs_server.GetCount(), 1u);
}

TEST_F(Adaptors, DestroyedTargetWindowGetsNothingAndEveryBlockIsDestroyed) {
    // The window goes away before anything is sent. The blocks are still created, so each must be
    // ended without a receiver.
    ASSERT_TRUE(window.DestroyWindow());
    rig.Send_One_Of_Each();
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(app.Total_Created(), Adaptor_Rig::BLOCKS_OF_ONE_EACH);
    Expect_All_Blocks_Ended();
}

TEST_F(Adaptors, BlocksQueuedWhenTheWindowGoesAwayAreNotLost) {
    // Here the order is reversed: the blocks are already queued when the window is destroyed, so
    // they have to be released on the way out and not by the sender.
    rig.Send_One_Of_Each();
    ASSERT_TRUE(window.DestroyWindow());  // the host's drop handler releases them
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(app.Total_Created(), Adaptor_Rig::BLOCKS_OF_ONE_EACH);
    Expect_All_Blocks_Ended();
}

TEST_F(Adaptors, WithoutATargetEveryBlockIsDestroyed) {
    // There are two ways to have no target: a null target pointer, and a target object whose
    // window is null. Each rig makes its own 11 blocks, which gives the 22 expected below.
    Adaptor_Rig untargeted(nullptr, &decoder);
    untargeted.Send_One_Of_Each();
    // Declared before the rig that is given its address, so it is destroyed after that rig.
    Host_Target windowless(nullptr);
    Adaptor_Rig no_window(&windowless, &decoder);
    no_window.Send_One_Of_Each();
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(app.Total_Created(), 2 * Adaptor_Rig::BLOCKS_OF_ONE_EACH);
    Expect_All_Blocks_Ended();
}

}  // namespace
}  // namespace adaptor_test
