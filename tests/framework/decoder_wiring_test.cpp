// Connection by type probing, message passing, disconnection, reset and the
// names of the decoder base and its three constellation layers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework_doubles.h"
#include "platform/kernel/reports.h"

namespace {

using framework_test::Received;
using framework_test::Recording_Port;
using framework_test::Scripted_Client;
using framework_test::Test_Decoder;

// One typed server of a decoder with the probe that names it.
struct Entry {
    // Label that becomes the client's name in the log and appears in failure messages.
    std::string who;
    int probe;
    // Held as Object_Server* because that is the address a client logs when it is called, so the
    // two pointers can be compared directly.
    Object_Server* server;
};

// The decoder base's servers, in probing order (which is also the order in
// which codes are passed on).
std::vector<Entry> Base_Entries(Decoder& d) {
    // Each typed server carries its own Object_Server part with its own client. The cast to the
    // typed server picks which part is meant before the pointer is converted for the entry.
    return {
        {"obs", CL_PROBE_OBS, static_cast<Obs_Server*>(&d)},
        {"pos", CL_PROBE_POS, static_cast<Pos_Server*>(&d)},
        {"alm", CL_PROBE_ALM, static_cast<Alm_Server*>(&d)},
        {"utc", CL_PROBE_UTC, static_cast<UTC_Server*>(&d)},
        {"event", CL_PROBE_EVENT, static_cast<Event_Server*>(&d)},
        {"iono", CL_PROBE_IONO, static_cast<IONO_Server*>(&d)},
        {"met", CL_PROBE_MET, static_cast<Met_Server*>(&d)},
        {"waas", CL_PROBE_WAAS, static_cast<WAAS_Server*>(&d)},
        {"voltage", CL_PROBE_VOLTAGE, static_cast<Voltage_Server*>(&d)},
    };
}

// Hands one record to each of the base's servers.
void Send_Base_Records(Decoder& d) {
    // Each record is taken from the server that will send it and handed straight back to that
    // server. As long as no client takes it, the server's GetCount() goes up by one, which the
    // reset tests rely on.
    EPO_DATA* e = d.Malloc_Obs(0);
    d.Send_Obs(e);
    Position* p = d.Malloc_Pos();
    d.Send_Pos(p);
    almanac* a = d.Malloc_Alm();
    d.Send_Alm(a);
    UTCT* u = d.Malloc_UTC();
    d.Send_UTC(u);
    Event_Data* ev = d.Malloc_Event();
    d.Send_Event(ev);
    IONOT* i = d.Malloc_IONO();
    d.Send_IONO(i);
    Met_Data* m = d.Malloc_Met();
    d.Send_Met(m);
    WAAS_Data* w = d.Malloc_WAAS();
    d.Send_WAAS(w);
    Voltage_Data* v = d.Malloc_Voltage();
    d.Send_Voltage(v);
}

// Takes the server type rather than a layer, so GPS_Decoder and GPS_GLONASS_Decoder can share it.
void Send_Eph_Record(Eph_Server& s) {
    KeplerData* k = s.Malloc_Eph();
    s.Send_Eph(k);
}
void Send_Glo_Eph_Record(Glo_Eph_Server& s) {
    GlonassEph* g = s.Malloc_Glo_Eph();
    s.Send_Glo_Eph(g);
}

// Codes that a layer with one constellation passes to the client of its added server. They are the
// base's codes plus 30, which the base's own clients do not get.
const std::set<int> SINGLE_LAYER_CODES = {10, 20, 30, 50, 140, 150, 20000};

// What each layer adds to the base.
template <class Layer>
struct Layer_Traits;

// The plain base adds nothing, so the typed tests then check the base's servers, codes and names
// alone.
template <>
struct Layer_Traits<Decoder> {
    static constexpr const char* NAME = "Decoder Basisklasse";
    static std::vector<Entry> Added(Decoder&) { return {}; }
    static std::set<int> Added_Codes() { return {}; }
    static std::vector<const char*> Added_Names() { return {}; }
    static void Send_Added_Records(Decoder&) {}
};

template <>
struct Layer_Traits<GPS_Decoder> {
    static constexpr const char* NAME = "GPS Decoder";
    static std::vector<Entry> Added(GPS_Decoder& d) {
        return {{"eph", CL_PROBE_EPH, static_cast<Eph_Server*>(&d)}};
    }
    static std::set<int> Added_Codes() { return SINGLE_LAYER_CODES; }
    // Names that IsInheritedFrom() must accept on this layer in addition to the list in
    // NamesAndInheritance.
    static std::vector<const char*> Added_Names() {
        return {"GPS Decoder", "Eph_Server", "Object_Server"};
    }
    static void Send_Added_Records(GPS_Decoder& d) { Send_Eph_Record(d); }
};

template <>
struct Layer_Traits<GLONASS_Decoder> {
    static constexpr const char* NAME = "GLONASS Decoder";
    static std::vector<Entry> Added(GLONASS_Decoder& d) {
        return {{"glo_eph", CL_PROBE_GLO_EPH, static_cast<Glo_Eph_Server*>(&d)}};
    }
    static std::set<int> Added_Codes() { return SINGLE_LAYER_CODES; }
    static std::vector<const char*> Added_Names() {
        return {"GLONASS Decoder", "Glo_Eph_Server", "Object_Server"};
    }
    static void Send_Added_Records(GLONASS_Decoder& d) { Send_Glo_Eph_Record(d); }
};

template <>
struct Layer_Traits<GPS_GLONASS_Decoder> {
    static constexpr const char* NAME = "GPS and GLONASS Decoder";
    static std::vector<Entry> Added(GPS_GLONASS_Decoder& d) {
        // The order matters: eph is probed before glo_eph and also gets passed-on codes first. A
        // client that accepts both probes therefore lands on eph.
        return {{"eph", CL_PROBE_EPH, static_cast<Eph_Server*>(&d)},
                {"glo_eph", CL_PROBE_GLO_EPH, static_cast<Glo_Eph_Server*>(&d)}};
    }
    // Shorter than SINGLE_LAYER_CODES: on the combined layer 50, 140 and 150 reach the base's
    // clients but not those of eph and glo_eph.
    static std::set<int> Added_Codes() { return {10, 20, 30, 20000}; }
    static std::vector<const char*> Added_Names() {
        return {"GPS and GLONASS Decoder", "Eph_Server", "Glo_Eph_Server", "Object_Server"};
    }
    static void Send_Added_Records(GPS_GLONASS_Decoder& d) {
        Send_Eph_Record(d);
        Send_Glo_Eph_Record(d);
    }
};

// Fixture built anew for each test and layer. Tests get their expectations from Entries() and the
// layer's traits, so a new layer needs a Layer_Traits specialization and a place in Layers.
template <class Layer>
class WiringTest : public ::testing::Test {
  protected:
    using Traits = Layer_Traits<Layer>;

    WiringTest() : dec(std::make_unique<Test_Decoder<Layer>>()) {}

    // Every server of the layer in probing order: its own first.
    std::vector<Entry> Entries() {
        // The layer's own servers come first, so the base's obs entry sits at index
        // Added().size(). ResetComesBeforeThePassOn depends on that position.
        std::vector<Entry> all = Traits::Added(*dec);
        for (const auto& e : Base_Entries(*dec)) all.push_back(e);
        return all;
    }

    // The typed parameter also settles which Connect a null argument means, since the decoder
    // accepts a Byte_Client as well.
    bool Connect(Object_Client* client) { return static_cast<Layer&>(*dec).Connect(client); }

    // The clients connected now, by server.
    std::vector<Object_Client*> Connected() {
        std::vector<Object_Client*> out;
        for (const auto& e : Entries()) out.push_back(e.server->GetClient());
        return out;
    }

    // One logging client on every server (sharing log) and the port.
    void Connect_Everything() {
        // Each client accepts just its own server's probe, so it passes over the earlier servers
        // and clients[i] ends up on Entries()[i]. The refused and accepted probes stay in log, so
        // a test must clear it before comparing later codes.
        for (const auto& e : Entries()) {
            clients.push_back(
                std::make_unique<Scripted_Client>(e.who, std::set<int>{e.probe}, &log));
            // A failing ASSERT leaves only this helper; the calling test continues.
            ASSERT_TRUE(Connect(clients.back().get())) << e.who;
        }
        ASSERT_TRUE(dec->Connect(static_cast<Byte_Client*>(&port)));
    }

    // Member order counts here: the sink is built before the scope that refers to it, and both
    // exist before the decoder is constructed and until after it is destroyed.
    Collecting_Report_Sink reports;
    Scoped_Report_Sink scoped{reports};
    std::unique_ptr<Test_Decoder<Layer>> dec;
    // Declared before clients and port, which keep a pointer to it, so it outlives them.
    std::vector<Received> log;
    // Held by pointer so that a client's address stays the same when the vector grows; the servers
    // keep that address.
    std::vector<std::unique_ptr<Scripted_Client>> clients;
    // Without a clock the port records zero sleep. It logs plain codes under the name "port", but
    // not CL_BYTES_NEEDED or CL_DATA_READY.
    Recording_Port port{nullptr, &log};
    Byte_Server source;
};

using Layers = ::testing::Types<Decoder, GPS_Decoder, GLONASS_Decoder, GPS_GLONASS_Decoder>;
TYPED_TEST_SUITE(WiringTest, Layers);

TYPED_TEST(WiringTest, ProbesEveryServerInOrder) {
    // An empty accept set refuses every probe, so probing has to run through the whole list.
    Scripted_Client client("c", {}, &this->log);
    EXPECT_FALSE(this->Connect(&client));
    std::vector<Received> expected;
    for (const auto& e : this->Entries())
        expected.push_back({"c", static_cast<CL_Mesg>(e.probe), e.server});
    // Compares name, code, server address and order at once, so a swapped, repeated or missing
    // probe fails.
    EXPECT_EQ(this->log, expected);
    for (Object_Client* c : this->Connected()) EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(this->Connect(nullptr));
}

TYPED_TEST(WiringTest, EachProbeConnectsToItsServerOnly) {
    const auto entries = this->Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Uses the client's private log, so Codes() counts this connection alone. For example, utc
        // is the fourth entry of the plain Decoder and needs 4 probes, but 5 on GPS_Decoder, where
        // eph comes first.
        Scripted_Client client(entries[i].who, {entries[i].probe});
        ASSERT_TRUE(this->Connect(&client)) << entries[i].who;
        auto connected = this->Connected();
        for (size_t j = 0; j < entries.size(); ++j)
            EXPECT_EQ(connected[j], j == i ? &client : nullptr)
                << "probe " << entries[i].probe << ", server " << entries[j].who;
        // Probing stopped at the accepted probe.
        EXPECT_EQ(client.Codes().size(), i + 1);
        // The client dies at the end of this round, so the decoder must let go of it first; the
        // next round also expects all other servers to be free.
        this->dec->Disconnect();
    }
}

// A client that accepts several probes goes to the first server probed.
TYPED_TEST(WiringTest, FirstAcceptedProbeWins) {
    const auto entries = this->Entries();
    // Both ephemeris probes are included even on layers that lack those servers, to show that
    // accepting an absent probe does not disturb the choice.
    std::set<int> every_probe = {CL_PROBE_EPH, CL_PROBE_GLO_EPH};
    for (const auto& e : entries) every_probe.insert(e.probe);
    const std::set<int> accepted_sets[] = {
        {CL_PROBE_OBS, CL_PROBE_POS},
        {CL_PROBE_EPH, CL_PROBE_OBS},
        {CL_PROBE_GLO_EPH, CL_PROBE_EPH, CL_PROBE_VOLTAGE},
        {CL_PROBE_VOLTAGE, CL_PROBE_MET},
        every_probe,
    };
    for (const auto& accepted : accepted_sets) {
        // Ends on every layer because each set holds at least one probe of the base. With EPH and
        // OBS accepted, GPS_Decoder yields eph at index 0, while GLONASS_Decoder yields obs at
        // index 1.
        size_t first = 0;
        while (!accepted.count(entries[first].probe)) ++first;
        Scripted_Client client("c", accepted);
        ASSERT_TRUE(this->Connect(&client));
        auto connected = this->Connected();
        for (size_t j = 0; j < entries.size(); ++j)
            EXPECT_EQ(connected[j], j == first ? &client : nullptr)
                << "expected " << entries[first].who << ", server " << entries[j].who;
        this->dec->Disconnect();
    }
}

// A probe for a server the layer does not have is never answered with a
// connection, not even by the base.
TYPED_TEST(WiringTest, ProbesOfMissingServersConnectNothing) {
    std::set<int> present;
    for (const auto& e : this->Entries()) present.insert(e.probe);
    for (int probe : {int{CL_PROBE_EPH}, int{CL_PROBE_GLO_EPH}}) {
        // The plain Decoder tries both probes, a layer with one constellation tries the other
        // one's probe, and the combined layer has both servers and skips both.
        if (present.count(probe)) continue;
        Scripted_Client client("c", {probe});
        EXPECT_FALSE(this->Connect(&client)) << probe;
        for (Object_Client* c : this->Connected()) EXPECT_EQ(c, nullptr) << probe;
    }
}

TYPED_TEST(WiringTest, CodesReachTheRightClients) {
    this->Connect_Everything();
    // Codes that go to all nine base clients and then to the port. Of the values tried below, 40,
    // 70, 80, 130 and 200 reach no client.
    const std::set<int> base_codes = {10, 20, 50, 140, 150, 20000};
    const std::set<int> added_codes = TestFixture::Traits::Added_Codes();
    const auto added = TestFixture::Traits::Added(*this->dec);
    // The port logs the Byte_Server address it was called with, so the comparison relies on
    // String_Byte_Server and its Byte_Server part sharing one address.
    const void* channel = static_cast<String_Byte_Server*>(this->dec.get());
    for (int value : {10, 20, 30, 40, 50, 70, 80, 130, 140, 150, 200, 20000}) {
        const CL_Mesg code = static_cast<CL_Mesg>(value);
        this->log.clear();
        this->dec->idle_calls = 0;
        // Send() must return true even for a code that is passed to nobody.
        EXPECT_TRUE(this->dec->Send(this->source, code)) << value;

        // Expected order is added clients, base clients, port. Code 50 gives 1 + 9 + 1 = 11
        // entries on GPS_Decoder but 10 on the combined layer; code 30 there gives just the two
        // ephemeris entries.
        std::vector<Received> expected;
        if (added_codes.count(value))
            for (const auto& e : added) expected.push_back({e.who, code, e.server});
        if (base_codes.count(value)) {
            for (const auto& e : Base_Entries(*this->dec))
                expected.push_back({e.who, code, e.server});
            expected.push_back({"port", code, channel});
        }
        EXPECT_EQ(this->log, expected) << "code " << value;
        // 40 and 200 are answered by one call of Idle() instead of being passed on.
        EXPECT_EQ(this->dec->idle_calls, value == 40 || value == 200 ? 1 : 0) << "code " << value;
    }
}

// 20000 resets the whole decoder, through the most-derived reset, before the
// base's clients hear of it.
TYPED_TEST(WiringTest, ResetComesBeforeThePassOn) {
    this->Connect_Everything();
    Send_Base_Records(*this->dec);
    TestFixture::Traits::Send_Added_Records(*this->dec);
    // The clients have no on_data, so they leave the records in place and each count is still 1
    // before the reset.
    for (const auto& e : this->Entries()) ASSERT_EQ(e.server->GetCount(), 1u) << e.who;

    this->dec->leap_seconds = 18;
    this->dec->Set_Receiver_Type("ZM");
    // Starts at a value the reset does not produce, so the test also fails if the callback never
    // runs.
    int leap_seen = -1;
    std::string type_seen;
    // The first base client, found behind the layer's own: index 0 on the plain Decoder, 2 on the
    // combined layer.
    Scripted_Client* obs_client =
        this->clients[TestFixture::Traits::Added(*this->dec).size()].get();
    // Runs inside Send(), at the moment the code arrives. Looking only after Send() returned could
    // not tell a reset before the pass-on from one after it.
    obs_client->on_code = [&](CL_Mesg code) {
        if (code != CL_RESET) return;
        leap_seen = this->dec->leap_seconds;
        type_seen = this->dec->Get_Receiver_Type();
    };
    this->dec->Send(this->source, CL_RESET);
    EXPECT_EQ(leap_seen, 0);
    EXPECT_EQ(type_seen, "UNKNOWN");
    for (const auto& e : this->Entries()) EXPECT_EQ(e.server->GetCount(), 0u) << e.who;
}

// Every server's reset slot runs the whole reset of the layer.
TYPED_TEST(WiringTest, ResetThroughAnyServer) {
    for (const auto& entry : this->Entries()) {
        // Filled again in each round, because the previous reset emptied all servers.
        Send_Base_Records(*this->dec);
        TestFixture::Traits::Send_Added_Records(*this->dec);
        this->dec->leap_week = 2000;
        this->dec->Set_Receiver_Time(Gps_Time(2000, 5.0));
        // Called through Object_Server, so it must dispatch to the layer's reset. A server that
        // emptied only itself would leave leap_week at 2000 and the other counts at 1.
        entry.server->Reset_Data();
        EXPECT_EQ(this->dec->leap_week, 0u) << entry.who;
        EXPECT_EQ(this->dec->Get_rtime(), 0.0) << entry.who;
        for (const auto& e : this->Entries())
            EXPECT_EQ(e.server->GetCount(), 0u) << "reset via " << entry.who << ": " << e.who;
    }
}

TYPED_TEST(WiringTest, DisconnectReleasesEveryClientAndThePort) {
    this->Connect_Everything();
    // Makes sure the nulls found below come from Disconnect() and not from clients that never
    // connected.
    for (Object_Client* c : this->Connected()) ASSERT_NE(c, nullptr);
    this->dec->Disconnect();
    for (Object_Client* c : this->Connected()) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(static_cast<String_Byte_Server&>(*this->dec).GetClient(), nullptr);
    // Drops the probes logged while connecting, so any entry left after Send() would come from a
    // client or port still attached.
    this->log.clear();
    this->dec->Send(this->source, CL_START);
    EXPECT_TRUE(this->log.empty());
}

TYPED_TEST(WiringTest, NamesAndInheritance) {
    using Layer = TypeParam;
    const char* own = TestFixture::Traits::NAME;
    EXPECT_STREQ(Layer::ClassName(), own);
    // The display name answers through every base's slot.
    EXPECT_STREQ(static_cast<Decoder&>(*this->dec).Name(), own);
    EXPECT_STREQ(static_cast<Command_Server&>(*this->dec).Name(), own);
    EXPECT_STREQ(static_cast<Type_Code_Phase&>(*this->dec).Name(), own);
    // GetName() gives the name passed at construction, while Name() above gives the layer's
    // display name.
    EXPECT_STREQ(this->dec->GetName(), "Test Receiver");
    EXPECT_TRUE(this->dec->IsValid());

    // IsInheritedFrom() compares display names along the base classes and also accepts the
    // object's own name, here "Test Receiver". Some display names differ from the C++ class names,
    // so "Code_Phase" is accepted but "Command_Server" is not.
    std::vector<const char*> accepted = {
        "Decoder Basisklasse",
        "Test Receiver",
        "Object",
        "Client_Server",
        "Byte_Client",
        "Byte_Server",
        "String_Byte_Server",
        "Command-Server for Receiver",
        "Code_Phase",
        "Obs_Server",
        "Alm_Server",
        "Pos_Server",
        "IONO_Server",
        "UTC_Server",
        "Event_Server",
        "Met_Server",
        "WAAS_Server",
        "Voltage_Server",
    };
    for (const char* n : TestFixture::Traits::Added_Names()) accepted.push_back(n);
    for (const char* n : accepted) EXPECT_TRUE(this->dec->IsInheritedFrom(n)) << n;

    // Strings rather than const char*, so that lookup compares text and not addresses.
    const std::set<std::string> accepted_set(accepted.begin(), accepted.end());
    for (const char* n :
         {"Decoder Basisklasse", "GPS Decoder", "GLONASS Decoder", "GPS and GLONASS Decoder",
          "Eph_Server", "Glo_Eph_Server", "Obs_Client", "Decoder", "Command_Server", ""}) {
        // Leaves out what this layer does accept. The combined layer still has to refuse "GPS
        // Decoder" and "GLONASS Decoder", although it has both of their servers.
        if (accepted_set.count(n)) continue;
        EXPECT_FALSE(this->dec->IsInheritedFrom(n)) << n;
    }
    EXPECT_FALSE(this->dec->IsInheritedFrom(nullptr));
}

// An object without a name is invalid and passes nothing on.
TYPED_TEST(WiringTest, InvalidDecoderPassesNothingOn) {
    Test_Decoder<TypeParam> unnamed("");
    EXPECT_FALSE(unnamed.IsValid());
    // Accepts a probe that is present on every layer, so the connection succeeds even though the
    // decoder is invalid. The silence checked below is then not due to a missing client.
    Scripted_Client client("c", {CL_PROBE_OBS, CL_PROBE_EPH, CL_PROBE_GLO_EPH}, &this->log);
    ASSERT_TRUE(static_cast<TypeParam&>(unnamed).Connect(&client));
    this->log.clear();
    unnamed.Send(this->source, CL_START);
    EXPECT_TRUE(this->log.empty());
}

// --- State kept by the base ---

TEST(DecoderState, IdentityRoverAndReset) {
    Collecting_Report_Sink reports;
    Scoped_Report_Sink scoped(reports);
    // Differs from Test_Decoder's default DN_Z12, which shows that the number passed in is the one
    // kept.
    Test_Decoder<Decoder> dec("Test Receiver", DN_GG24);
    EXPECT_EQ(dec.decoder_number, DN_GG24);
    EXPECT_STREQ(dec.Get_Receiver_Type(), "UNKNOWN");
    EXPECT_STREQ(dec.Get_Serial_Number(), "UNKNOWN");
    EXPECT_STREQ(dec.Get_Firmware_Version(), "UNKNOWN");
    EXPECT_FALSE(dec.IsUsedAsRover());
    EXPECT_EQ(dec.Get_rtime(), 0.0);
    EXPECT_EQ(dec.max_Sats(), 0);
    EXPECT_EQ(dec.Get_Receiver_ID(), -1);

    dec.UsedAsRover(true);
    dec.UsedAsRover(false);
    dec.UsedAsRover(true);
    auto all = reports.Reports();
    // Three reports for three calls: construction and the queries above reported nothing. It also
    // keeps the loop within numbers[].
    ASSERT_EQ(all.size(), 3u);
    // Switching to rover reports 1314 and switching back reports 1315.
    const int numbers[] = {1314, 1315, 1314};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].number, numbers[i]);
        EXPECT_EQ(all[i].status, REPORT_NOTE);
        EXPECT_EQ(all[i].code, 0);
        EXPECT_EQ(all[i].file, "DECODE\\DECODER");
    }

    dec.Set_Receiver_Type("ZM");
    dec.leap_seconds = dec.leap_seconds_future = 18;
    dec.leap_week = 2000;
    dec.leap_time = 100;
    dec.Set_Receiver_Time(Gps_Time(2000, 1.0));
    // One server's slot stands for all of them here; ResetThroughAnyServer covers the others.
    static_cast<Obs_Server&>(dec).Reset_Data();
    EXPECT_STREQ(dec.Get_Receiver_Type(), "UNKNOWN");
    EXPECT_EQ(dec.leap_seconds, 0);
    EXPECT_EQ(dec.leap_seconds_future, 0);
    EXPECT_EQ(dec.leap_week, 0u);
    EXPECT_EQ(dec.leap_time, 0u);
    EXPECT_EQ(dec.Get_rtime(), 0.0);
    // The decoder number and the rover setting are not receiver data and must survive the reset.
    EXPECT_EQ(dec.decoder_number, DN_GG24);
    EXPECT_TRUE(dec.IsUsedAsRover());
}

}  // namespace
