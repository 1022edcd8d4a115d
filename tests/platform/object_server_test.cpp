/*
 * Checks the servers that pass typed records from a producer to one connected client. The producer
 * gets a record from the server's pool with a Malloc call, fills it and hands it over with a Send
 * call, which notifies the client with CL_BYTES_NEEDED and CL_DATA_READY. A client that fetches
 * the record owns it until it is freed through the server; an untaken one returns to the pool.
 * Either way Send clears the producer's pointer, so it cannot be used again by mistake. The typed
 * tests repeat the same checks for each kind in Kinds.
 */
#include "platform/kernel/object_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/record_collector.h"

namespace {

using namespace test_support;

// One server kind: its server, a collecting client, and how to make and send a record.
template <typename S, typename C, typename R, R* (S::*Malloc)(), bool (S::*Send)(R*&)>
struct Kind {
    using Server = S;
    using Collector = C;
    static R* Make(S& s) { return (s.*Malloc)(); }
    // The pointer is passed by reference all the way, so the test can see that Send set it to
    // null.
    static bool Hand(S& s, R*& r) { return (s.*Send)(r); }
};

// Malloc_Obs needs the number of entries and so does not fit the argument-free member pointer that
// Kind expects. This struct offers the same interface with a fixed 2.
struct Obs_Kind {
    using Server = Obs_Server;
    using Collector = Obs_Collector;
    static EPO_DATA* Make(Obs_Server& s) { return s.Malloc_Obs(2); }
    static bool Hand(Obs_Server& s, EPO_DATA*& r) { return s.Send_Obs(r); }
};

using Kinds = ::testing::Types<
    Obs_Kind,
    Kind<Pos_Server, Pos_Collector, Position, &Pos_Server::Malloc_Pos, &Pos_Server::Send_Pos>,
    Kind<Eph_Server, Eph_Collector, KeplerData, &Eph_Server::Malloc_Eph, &Eph_Server::Send_Eph>,
    Kind<Glo_Eph_Server, Glo_Eph_Collector, GlonassEph, &Glo_Eph_Server::Malloc_Glo_Eph,
         &Glo_Eph_Server::Send_Glo_Eph>,
    Kind<Alm_Server, Alm_Collector, almanac, &Alm_Server::Malloc_Alm, &Alm_Server::Send_Alm>,
    Kind<IONO_Server, IONO_Collector, IONOT, &IONO_Server::Malloc_IONO, &IONO_Server::Send_IONO>,
    Kind<UTC_Server, UTC_Collector, UTCT, &UTC_Server::Malloc_UTC, &UTC_Server::Send_UTC>,
    Kind<Event_Server, Event_Collector, Event_Data, &Event_Server::Malloc_Event,
         &Event_Server::Send_Event>,
    Kind<Met_Server, Met_Collector, Met_Data, &Met_Server::Malloc_Met, &Met_Server::Send_Met>,
    Kind<WAAS_Server, WAAS_Collector, WAAS_Data, &WAAS_Server::Malloc_WAAS,
         &WAAS_Server::Send_WAAS>,
    Kind<Voltage_Server, Voltage_Collector, Voltage_Data, &Voltage_Server::Malloc_Voltage,
         &Voltage_Server::Send_Voltage>>;

// Empty on purpose: it only carries the kind, and each typed test builds its own server and
// client.
template <typename K>
class TypedServer : public ::testing::Test {};
TYPED_TEST_SUITE(TypedServer, Kinds);

TYPED_TEST(TypedServer, SendHandsTheRecordToTheClient) {
    typename TypeParam::Server server;
    typename TypeParam::Collector client;
    ASSERT_TRUE(server.Connect(&client));
    EXPECT_EQ(server.GetCount(), 0u);
    // Each record sent must raise both the client's and the server's count by one and add exactly
    // one pair of codes, which the list after the loop confirms.
    for (unsigned n = 1; n <= 3; ++n) {
        auto* record = TypeParam::Make(server);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(TypeParam::Hand(server, record));
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(client.Count(), n);
        EXPECT_EQ(server.GetCount(), n);
    }
    EXPECT_EQ(client.Codes(),
              (std::vector<CL_Mesg>{CL_BYTES_NEEDED, CL_DATA_READY, CL_BYTES_NEEDED, CL_DATA_READY,
                                    CL_BYTES_NEEDED, CL_DATA_READY}));
    server.Reset_Data();
    EXPECT_EQ(server.GetCount(), 0u);
}

TYPED_TEST(TypedServer, UntakenRecordGoesBackToThePool) {
    typename TypeParam::Server server;
    auto* record = TypeParam::Make(server);
    // The address is kept separately because Hand sets record to null, and it is needed later to
    // recognise the reused record.
    const void* address = record;
    EXPECT_FALSE(TypeParam::Hand(server, record));  // no client
    EXPECT_EQ(record, nullptr);

    typename TypeParam::Collector refusing;
    // This client is connected but does not take the record, so Send must report failure just as
    // it does with no client at all.
    refusing.Set_Taking(false);
    server.Connect(&refusing);
    record = TypeParam::Make(server);
    EXPECT_EQ(record, address);  // the same record, reused
    EXPECT_FALSE(TypeParam::Hand(server, record));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(refusing.Count(), 0u);

    // Sending a null pointer is refused and must not crash, even with a client connected.
    decltype(record) none = nullptr;
    EXPECT_FALSE(TypeParam::Hand(server, none));
    server.Disconnect();
    EXPECT_FALSE(server.IsConnected());
}

TEST(RecordServer, ReusedRecordsComeBackEmpty) {
    Pos_Server positions;
    Position* p = positions.Malloc_Pos();
    p->Set_WGS(1.0, 2.0, 3.0);
    positions.Free_Pos(p);
    // Freeing clears the caller's pointer, as sending does.
    EXPECT_EQ(p, nullptr);
    p = positions.Malloc_Pos();
    double x, y, z;
    // Had the old coordinates survived in the pool, this read would succeed and a later position
    // would carry stale values.
    EXPECT_FALSE(p->Read_WGS(x, y, z));
    positions.Free_Pos(p);

    Obs_Server observations;
    EPO_DATA* e = observations.Malloc_Obs(3);
    e->StoreDoubleObs(15, 2.0e7, 2);
    e->StoreGPSTime(Gps_Time(1400, 1.0));
    observations.Free_Obs(e);
    // Asking for 5 entries after a record of 3 was freed must give the new capacity, with the old
    // observation and time gone.
    e = observations.Malloc_Obs(5);
    EXPECT_EQ(e->Capacity(), 5);
    EXPECT_FALSE(e->is_ava_obs(15));
    EXPECT_EQ(e->ReadGPSTime(), Gps_Time());
    observations.Free_Obs(e);
}

TEST(RecordServer, ClientReceivesTheRecordAsSent) {
    Obs_Server server;
    Obs_Collector client;
    server.Connect(&client);
    EPO_DATA* e = server.Malloc_Obs(2);
    e->StoreGPSTime(Gps_Time(1500, 7.5));
    e->StoreDoubleObs(15, 2.2e7, 1);
    server.Send_Obs(e);
    ASSERT_EQ(client.Count(), 1u);
    // A copy of the collected record, checked after Send has finished and the producer's pointer
    // is gone.
    const EPO_DATA got = client.Records()[0];
    EXPECT_EQ(got.ReadGPSTime(), Gps_Time(1500, 7.5));
    EXPECT_EQ(got.ReadDoubleObs(15, 1), 2.2e7);
    EXPECT_EQ(got.Capacity(), 2);
}

// Fetching the record with Get_UTC moves ownership to the client, so it outlives the Send call
// that delivered it and does not go back to the pool by itself.
TEST(RecordServer, ClientMayKeepARecordAndFreeItLater) {
    struct Keeping_Client : UTC_Client {
        UTCT* kept = nullptr;
        bool Send(Object_Server& server, CL_Mesg code) override {
            // Other codes go to the base class, so that only the handling of the data itself
            // differs from a normal client.
            if (code != CL_DATA_READY) return UTC_Client::Send(server, code);
            kept = static_cast<UTC_Server&>(server).Get_UTC();
            return true;
        }
    } client;
    UTC_Server server;
    server.Connect(&client);
    UTCT* u = server.Malloc_UTC();
    u->dtLS = 14;
    EXPECT_TRUE(server.Send_UTC(u));
    ASSERT_NE(client.kept, nullptr);
    EXPECT_EQ(client.kept->dtLS, 14);
    // The first Get_UTC emptied the server's slot, so a record cannot end up with two owners.
    EXPECT_EQ(static_cast<UTC_Server&>(server).Get_UTC(), nullptr);  // taken once only
    server.Free_UTC(client.kept);
    EXPECT_EQ(client.kept, nullptr);
}

// Each client is asked every probe code in the list, and only its own may be answered with true.
// This lets a server find out what kind of client it has without knowing its type. CL_REFUSE is
// answered with false by all of them and CL_TICK with true.
TEST(TypedClient, AnswersItsOwnProbeOnlyAndRefuses130) {
    struct Probe_Case {
        std::unique_ptr<Object_Client> client;
        CL_Mesg probe;
    };
    std::vector<Probe_Case> cases;
    cases.push_back({std::make_unique<Obs_Client>(), CL_PROBE_OBS});
    cases.push_back({std::make_unique<Eph_Client>(), CL_PROBE_EPH});
    cases.push_back({std::make_unique<Pos_Client>(), CL_PROBE_POS});
    cases.push_back({std::make_unique<Alm_Client>(), CL_PROBE_ALM});
    cases.push_back({std::make_unique<UTC_Client>(), CL_PROBE_UTC});
    cases.push_back({std::make_unique<Voltage_Client>(), CL_PROBE_VOLTAGE});
    cases.push_back({std::make_unique<Event_Client>(), CL_PROBE_EVENT});
    cases.push_back({std::make_unique<IONO_Client>(), CL_PROBE_IONO});
    cases.push_back({std::make_unique<Glo_Eph_Client>(), CL_PROBE_GLO_EPH});
    cases.push_back({std::make_unique<Met_Client>(), CL_PROBE_MET});
    cases.push_back({std::make_unique<WAAS_Client>(), CL_PROBE_WAAS});

    Pos_Server server;  // any server will do for probing
    for (const auto& c : cases) {
        for (const auto& other : cases)
            EXPECT_EQ(c.client->Send(server, other.probe), other.probe == c.probe)
                << c.client->Probe_Code() << " probed with " << other.probe;
        EXPECT_FALSE(c.client->Send(server, CL_REFUSE));
        EXPECT_TRUE(c.client->Send(server, CL_TICK));
    }
}

}  // namespace
