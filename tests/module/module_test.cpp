// The built decoder module, loaded at run time by a host made of the host kit:
// LoadApp, the factory under 788, a raw decoder instance started on a
// recorded stream, and every data block received on the host's window thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "adaptors/host_fixture.h"
#include "contracts/host/ashtech_controls.h"
#include "contracts/host/record_outlet.h"
#include "decode/ashtech/ashtech.h"
#include "encoder/wire.h"
#include "platform/clock.h"
#include "platform/dynamic_library.h"
#include "platform/host/data_target.h"
#include "platform/host/decoder_module.h"
#include "platform/host/host_application.h"
#include "platform/kernel/stream_source.h"
#include "support/recording_port.h"
#include "support/temp_dir.h"

// The fixture writers come with the readers: with the stream reader the
// observation and position blocks are checked, with the navigation readers as
// well the navigation blocks; without either only the life cycle.
#if __has_include("encoder/ashtech_messages.h")
#define MODULE_TEST_STREAM 1
#include "encoder/ashtech_messages.h"
#else
// Both switches get a value in either branch, because later lines test them with #if and combine
// them with && and !.
#define MODULE_TEST_STREAM 0
#endif
#if MODULE_TEST_STREAM && __has_include("encoder/nav_messages.h")
// Navigation is switched on only together with the stream, so the combination of navigation blocks
// without observations cannot occur.
#define MODULE_TEST_NAVIGATION 1
#include "encoder/nav_messages.h"
#else
#define MODULE_TEST_NAVIGATION 0
#endif

namespace {

using adaptor_test::Received_Block;

// The build directory comes from the environment, with the current directory as fallback;
// File_Name turns the bare name into the system's own file name for a library.
std::string Module_Path() {
    const char* dir = std::getenv("ASHTECH_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/lib/" +
           platform::Dynamic_Library::File_Name("ashtech_rx");
}

// A library that does load but has no LoadApp, which the loader test needs for its second kind of
// failure.
std::string Platform_Path() {
    const char* dir = std::getenv("ASHTECH_BUILD_DIR");
#if defined(_WIN32)
    const char* folder = "/bin/";  // a DLL that programs load lies beside them
#else
    const char* folder = "/lib/";
#endif
    return std::string(dir ? dir : ".") + folder +
           platform::Dynamic_Library::File_Name("ashtech_platform");
}

class Module_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with a guessed path.
        ASSERT_NE(std::getenv("ASHTECH_BUILD_DIR"), nullptr) << "set by CTest";
        ASSERT_EQ(AfxGetApp(), &host) << "the host is the application object";
    }

    // The order of these members matters: scoped refers to clock and must be built after it.
    // Destruction runs backwards, so the host goes first and the clock it may have used goes last.
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    platform::Host_Application host{"module test host"};
};

// Does by hand what Decoder_Module does in the other tests, to see the bare contract between host
// and module: one exported function, a registered factory, and reference counts that return to
// zero.
TEST_F(Module_Test, LoadAppRegistersTheFactoryWithBalancedReferences) {
    platform::Dynamic_Library library;
    ASSERT_TRUE(library.Open(Module_Path())) << library.Error();
    // The symbol comes back untyped, so the cast has to repeat the exact signature of LoadApp;
    // neither compiler nor loader checks it.
    auto load_app = reinterpret_cast<int (*)(OvUnknown*)>(library.Find("LoadApp"));
    ASSERT_NE(load_app, nullptr) << "the one plain export";

    ASSERT_EQ(load_app(host.Hand_Over()), 0);
    auto* factory = static_cast<OvDecoderFactory*>(host.Registered(788));
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetName(), "Ashtech");
    EXPECT_EQ(factory->GetInterface(102), nullptr);
    // The registered factory stays while the count is back at 0: references taken on the host
    // during LoadApp have been given back by the time it returns.
    EXPECT_EQ(host.References(), 0);

    // The instance is destroyed before the factory is released, and both before the library is
    // closed.
    OvRawDecoder* raw = factory->CreateDecoder(1, 2, 3);
    ASSERT_NE(raw, nullptr);
    EXPECT_STREQ(raw->GetTypeName(), "Ashtech");
    EXPECT_EQ(raw->GetCode(), 1027);
    EXPECT_EQ(raw->Destroy(), 0);

    // The last reference: the count drops to 0 and, as the next line checks, the factory
    // disappears from the host's registry.
    EXPECT_EQ(factory->Release(), 0);
    EXPECT_EQ(host.Registered(788), nullptr);
    EXPECT_EQ(host.References(), 0);
    EXPECT_EQ(host.Excess_Releases(), 0);
    // Closed last, since the code of the factory and of the instance lies in this library and a
    // later call would jump into unloaded memory.
    library.Close();
}

TEST_F(Module_Test, LoaderExplainsWhatIsNotADecoderModule) {
    // One loader object goes through both failures and then a success, so a failed Open has to
    // leave it fit for another try.
    platform::Decoder_Module module;
    EXPECT_FALSE(module.Open(Module_Path() + ".missing", host));
    EXPECT_FALSE(module.Error().empty());
    EXPECT_FALSE(module.Open(Platform_Path(), host)) << "a library without LoadApp";
    // The text must name the export that was looked for; that it is not empty would not tell this
    // failure from the first.
    EXPECT_NE(module.Error().find("LoadApp"), std::string::npos) << module.Error();
    // After the failures there is no factory and no reference to the host left over.
    EXPECT_EQ(module.Factory(), nullptr);
    EXPECT_EQ(host.References(), 0);

    ASSERT_TRUE(module.Open(Module_Path(), host)) << module.Error();
    EXPECT_EQ(module.Factory(), host.Registered(788));
    module.Close();
    // Closing the module also takes its factory out of the host's registry, so the host keeps no
    // pointer into an unloaded library.
    EXPECT_EQ(host.Registered(788), nullptr);
    EXPECT_EQ(host.References(), 0);
}

#if MODULE_TEST_STREAM

constexpr unsigned WEEK = 1459;
constexpr int FIRST_SECOND = 66944;  // seconds of week of the first position
// Epochs that follow the first position. Each brings a position of its own, so the stream holds
// EPOCHS + 1, or 4, of them.
constexpr int EPOCHS = 3;

// A Z-12 session as recorded: an ephemeris and a position (the receiver
// time), ionosphere and almanac, then epochs of two satellites each followed
// by their position, then GLONASS data.
wire::Bytes Recorded_Stream() {
    using namespace ashtech_messages;
    wire::Bytes s;
#if MODULE_TEST_NAVIGATION
    // Brings the week number. When the navigation writers are not there, the tests give the week
    // through Set_Week_Reference.
    wire::Append(s, nav_messages::Snv_Message(nav_messages::Snv{}));
#endif
    // The time goes out in milliseconds: 66944 s becomes 66944000, which fits a 32-bit integer.
    wire::Append(s, Pbn({.time_ms = FIRST_SECOND * 1000}));
#if MODULE_TEST_NAVIGATION
    wire::Append(s, nav_messages::Ion_Message(nav_messages::Ion{}));
    wire::Append(s, nav_messages::Sal_Message(nav_messages::Sal{}));
#endif
    for (int k = 1; k <= EPOCHS; ++k) {
        const int second = FIRST_SECOND + k;
        // The sequence counts steps of 50 ms within the half hour, 20 to a second: 66945 % 1800 is
        // 345, times 20 gives 6900. The largest value, 1799 * 20 = 35980, fits 16 bits. It leaves
        // open which half hour is meant, so the decoder needs the time of a position as well.
        const auto seq = static_cast<uint16_t>(second % 1800 * 20);
        Observation a, b;
        a.seq = b.seq = seq;
        // Counts the satellites still to come in the epoch: 1 on the first message, 0 on the
        // second, which completes it.
        a.left = 1;
        a.svprn = 5;
        b.left = 0;
        b.svprn = 17;
        b.channel = 2;
        wire::Append(s, Mpc(a));
        wire::Append(s, Mpc(b));
        // Carries the same second as the two observations before it.
        wire::Append(s, Pbn({.time_ms = second * 1000}));
    }
#if MODULE_TEST_NAVIGATION
    wire::Append(s, nav_messages::Sng_Message(nav_messages::Sng{}));
    wire::Append(s, nav_messages::Sag_Message(nav_messages::Sag{}));
#endif
    return s;
}

#else

// Receiver output the decoder skips over.
wire::Bytes Recorded_Stream() {
    return wire::From_Text("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
}

#endif

TEST_F(Module_Test, RecordedStreamReachesTheHostAsDataBlocks) {
    platform::Decoder_Module module;
    ASSERT_TRUE(module.Open(Module_Path(), host)) << module.Error();

    // The handler fills both vectors on the window's thread while the test runs on another.
    std::mutex mutex;
    std::vector<Received_Block> received;
    std::vector<std::thread::id> threads;
    platform::Host_Data_Target::Options options;
    options.queue_limit = 4;  // the decoder waits for the host
    platform::Host_Data_Target target(
        [&](UINT message, WPARAM wparam, LPARAM lparam) {
            if (message != WM_DATA_BLOCK) return;
            // Unpacked before the lock is taken, so the mutex covers just the two appends. The
            // result holds values of its own, which lets the checks run after the module has been
            // closed.
            Received_Block block = adaptor_test::Receive(wparam, lparam);
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(std::move(block));
            threads.push_back(std::this_thread::get_id());
        },
        options);

    test_support::Temp_Dir dir;
    // Threaded mode feeds the decoder from a thread of the source, so reading, window and test run
    // on three threads.
    File_Source source(dir.Write("session.bin", Recorded_Stream()), Stream_Source::Mode::Threaded);
    test_support::Recording_Port port;
    OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(raw->InitDirect(&source, &port, 30, 0, false, ""));
#if MODULE_TEST_STREAM && !MODULE_TEST_NAVIGATION
    // No ephemeris in the stream: the host gives the decoder its week, through
    // the decoder's exported member.
    static_cast<Ashtech*>(raw->GetDecoder())->Set_Week_Reference(WEEK);
#endif
    // Connected before the source starts, so that the first block already has a receiver.
    ASSERT_NE(raw->Connect(&target), nullptr);
    EXPECT_EQ(raw->GetFrequencies(1), 3);

    source.Work();
    ASSERT_TRUE(source.Wait_Finished(30.0));
    // The order of the end matters. Stop comes first so that no new block is posted; Flush then
    // lets the window take what is queued while the decoder still exists; the instance, the target
    // and the module follow. Closing the module earlier would unload code that the instance and
    // its blocks still need.
    raw->Stop();
    ASSERT_TRUE(target.Flush());
    EXPECT_EQ(raw->Destroy(), 0);
    target.Close();
    module.Close();

    EXPECT_EQ(host.Total_Live(), 0) << "every block deregistered";
    // One failure for each class that still has objects, with their number, so that a leak is
    // named and not merely counted.
    for (const auto& [name, live] : host.Live_By_Class()) ADD_FAILURE() << name << ": " << live;
    EXPECT_EQ(host.References(), 0);
    EXPECT_EQ(host.Registered(788), nullptr);

    std::lock_guard<std::mutex> lock(mutex);
    for (const std::thread::id& t : threads) EXPECT_EQ(t, target.Window_Thread());
    // The instance is destroyed by now; its address serves only as a number to compare with the
    // one each message carried.
    for (const Received_Block& b : received)
        EXPECT_EQ(b.decoder, reinterpret_cast<LPARAM>(raw)) << "posted by the instance";
    // A block created but not delivered, or delivered twice, would set the two numbers apart.
    EXPECT_EQ(host.Total_Created(), static_cast<long>(received.size()))
        << "every block created reached the host once";

#if MODULE_TEST_STREAM
    // Copies the blocks of one kind in the order of their arrival, so index k below is the k-th
    // epoch of the stream.
    auto of_kind = [&](Block_Kind kind) {
        std::vector<Received_Block> out;
        for (const Received_Block& b : received)
            if (b.kind == kind) out.push_back(b);
        return out;
    };
    std::vector<Received_Block> positions = of_kind(Block_Kind::Position);
    ASSERT_EQ(positions.size(), static_cast<size_t>(EPOCHS + 1));
    for (const Received_Block& p : positions) {
        // 4100000.5 has an exact binary form, so an exact comparison is in order.
        EXPECT_EQ(p.pos[0], 4100000.5);
        EXPECT_EQ(p.week, static_cast<int>(WEEK));
        // The six numbers are the lower triangle of a symmetric 3 by 3 matrix, row by row: 1, then
        // 0 1, then 0 0 1. The ones on the diagonal therefore stand at places 0, 2 and 5.
        EXPECT_EQ(std::vector<double>(p.covariance, p.covariance + 6),
                  (std::vector<double>{1, 0, 1, 0, 0, 1}))
            << "unit covariance";
    }
    std::vector<Received_Block> epochs = of_kind(Block_Kind::Observation);
    ASSERT_EQ(epochs.size(), static_cast<size_t>(EPOCHS));
    for (int k = 0; k < EPOCHS; ++k) {
        SCOPED_TRACE(k);
        const Received_Block& e = epochs[k];
        EXPECT_EQ(e.week, static_cast<int>(WEEK));
        // The loop counts from 0 while the stream numbers its epochs from 1, so epoch 0 belongs to
        // second 66945.
        EXPECT_EQ(e.sec, FIRST_SECOND + k + 1.0);
        EXPECT_EQ(e.obs_types, (std::vector<int>{0, 1, 2}));
        ASSERT_EQ(e.sats.size(), 2u);
        EXPECT_EQ(e.sats[0].number, 5);
        EXPECT_EQ(e.sats[1].number, 17);
        EXPECT_EQ(e.sats[1].channel, 2);
        // Satellites are more than 20000 km away, so a range left in seconds or milliseconds would
        // fall far below this bound.
        EXPECT_GT(e.sats[0].signals[0].code, 2.0e7) << "C/A range in metres";
    }
    EXPECT_EQ(host.Created("RawObsBlock"), EPOCHS);

#if MODULE_TEST_NAVIGATION
    std::vector<Received_Block> eph = of_kind(Block_Kind::Ephemeris);
    ASSERT_EQ(eph.size(), 1u);
    EXPECT_EQ(eph[0].eph.prn, 5);
    EXPECT_EQ(eph[0].eph.week, static_cast<int>(WEEK));

    // A single ION message gives two blocks, one with the ionosphere and one with the UTC
    // parameters.
    std::vector<Received_Block> iono = of_kind(Block_Kind::Ionosphere);
    std::vector<Received_Block> utc = of_kind(Block_Kind::Utc);
    ASSERT_EQ(iono.size(), 1u);
    ASSERT_EQ(utc.size(), 1u);
    EXPECT_EQ(utc[0].utc.dtLS, 14);

    std::vector<Received_Block> alm = of_kind(Block_Kind::Almanac);
    ASSERT_EQ(alm.size(), 2u) << "the GPS almanac and the converted GLONASS one";
    // The GPS almanac stands earlier in the stream than the GLONASS one and so comes first.
    EXPECT_EQ(alm[0].alm.prn, 7);
    EXPECT_EQ(alm[0].alm.week, WEEK);

    std::vector<Received_Block> glo = of_kind(Block_Kind::Glonass_Ephemeris);
    ASSERT_EQ(glo.size(), 1u);
    EXPECT_EQ(glo[0].glo.slot, 9);
    // The same 14 as in the UTC block, whose message came before the GLONASS ephemeris in the
    // stream.
    EXPECT_EQ(glo[0].glo.leap, 14);
#endif
#endif
}

#if MODULE_TEST_STREAM
// A host's record outlet: what it receives, reduced to what the blocks of the
// same stream carry, and the thread it came on.
class Recording_Outlet : public Record_Outlet {
  public:
    // Fields that a kind does not use keep 0 or stay empty, here and in Record_Of, so that one
    // comparison serves all kinds.
    struct Record {
        Block_Kind kind;
        int week;
        double sec;
        std::vector<int> sats;          // observations: the satellite numbers
        std::vector<double> ca_ranges;  // and their C/A ranges
        double x = 0;                   // positions
    };
    void Observation_Epoch(const Obs_Epoch& e) override {
        Record r{Block_Kind::Observation, e.week, e.sec, {}, {}};
        for (int s = 0; s < e.sat_count; ++s) {
            r.sats.push_back(e.sats[s].number);
            // Null when the satellite has no such signal. The -1.0 put in its place is also what
            // Record_Of uses, so both sides agree on a gap.
            const Obs_Epoch::Signal* ca = e.Signal_Of(s, 0);
            r.ca_ranges.push_back(ca ? ca->code : -1.0);
        }
        Add(std::move(r));
    }
    void Position(const Position_Fix& fix) override {
        Record r{Block_Kind::Position, fix.week, fix.sec, {}, {}};
        // One coordinate stands for the whole position; Record_Of takes the same one.
        r.x = fix.xyz[0];
        Add(std::move(r));
    }
    void Ephemeris(const KeplerData& r) override { Add_Navigation(Block_Kind::Ephemeris, r.prn); }
    void Glonass_Ephemeris(const GlonassEph& r) override {
        Add_Navigation(Block_Kind::Glonass_Ephemeris, r.slot);
    }
    void Almanac(const almanac& r) override { Add_Navigation(Block_Kind::Almanac, r.prn); }
    void Ionosphere(const IONOT&) override { Add_Navigation(Block_Kind::Ionosphere, 0); }
    void Utc(const UTCT&) override { Add_Navigation(Block_Kind::Utc, 0); }
    // Records without a callback of their own arrive as a block that the outlet has to release;
    // otherwise it would still count as live at the end of the test. The kind is read first, while
    // the block is still held.
    void Other_Record(Posted_Block* block) override {
        Add(Record{block->Kind(), 0, 0, {}, {}});
        block->Data_Block()->Release();
    }
    // Filled on the decoder's thread without a lock; the test reads both vectors after the run has
    // stopped and destroyed the decoder.
    std::vector<Record> records;
    std::vector<std::thread::id> threads;

  private:
    // A navigation record: its kind and satellite (in sats).
    void Add_Navigation(Block_Kind kind, int sat) { Add(Record{kind, 0, 0, {sat}, {}}); }
    // Both vectors grow together, so threads[i] is the thread that brought records[i].
    void Add(Record r) {
        records.push_back(std::move(r));
        threads.push_back(std::this_thread::get_id());
    }
};

// Reduces a received block to the form the outlet records, so that the two runs can be compared
// field by field.
Recording_Outlet::Record Record_Of(const Received_Block& b) {
    Recording_Outlet::Record r{b.kind, 0, 0, {}, {}};
    switch (b.kind) {
        case Block_Kind::Observation:
        case Block_Kind::Position:
            r.week = b.week;
            r.sec = b.sec;
            break;
        case Block_Kind::Ephemeris:
            r.sats = {b.eph.prn};
            break;
        case Block_Kind::Glonass_Ephemeris:
            r.sats = {b.glo.slot};
            break;
        case Block_Kind::Almanac:
            r.sats = {b.alm.prn};
            break;
        case Block_Kind::Ionosphere:
        case Block_Kind::Utc:
            // Matches the satellite number 0 that the outlet enters for records without a
            // satellite.
            r.sats = {0};
            break;
        default:
            break;
    }
    // Runs for every kind and relies on b.sats being empty for all but observations; entries there
    // would be added to the number set in the switch.
    for (const auto& sat : b.sats) {
        r.sats.push_back(sat.number);
        // Takes the first signal as the C/A one, as the outlet does by asking for signal 0.
        r.ca_ranges.push_back(sat.signals.empty() ? -1.0 : sat.signals[0].code);
    }
    if (b.kind == Block_Kind::Position) r.x = b.pos[0];
    return r;
}

// The same stream decoded twice by the loaded module: once as blocks posted
// to the host's window, once through a record outlet.
TEST_F(Module_Test, ARecordOutletTakesTheRecordsTheBlocksWouldCarryAndNoBlockIsPosted) {
    platform::Decoder_Module module;
    ASSERT_TRUE(module.Open(Module_Path(), host)) << module.Error();
    test_support::Temp_Dir dir;
    // Written once and read by both runs, so a difference between them cannot come from the input.
    const std::string path = dir.Write("session.bin", Recorded_Stream());

    // One complete life of a decoder, with its own window, source and port, so the second run
    // inherits nothing from the first but the module and the host.
    auto run = [&](Recording_Outlet* outlet, std::vector<Received_Block>& posted) {
        platform::Host_Data_Target target([&](UINT message, WPARAM wparam, LPARAM lparam) {
            if (message == WM_DATA_BLOCK) posted.push_back(adaptor_test::Receive(wparam, lparam));
        });
        File_Source source(path, Stream_Source::Mode::Threaded);
        test_support::Recording_Port port;
        OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
        // A failed ASSERT inside the lambda leaves only the lambda, and the test goes on; the size
        // checks after both runs then catch a first run that delivered nothing.
        ASSERT_NE(raw, nullptr);
        ASSERT_TRUE(raw->InitDirect(&source, &port, 30, 0, false, ""));
        Ashtech_Controls* controls = Ashtech_Controls_Of(raw);
        ASSERT_NE(controls, nullptr);
        // Given in both runs, so the week is known from the start with or without an ephemeris in
        // the stream.
        controls->Set_Week_Reference(WEEK);
        // Null in the first run, which leaves the decoder posting blocks. Set before the source
        // starts, so that the very first record already takes the chosen way.
        controls->Set_Record_Outlet(outlet);
        ASSERT_NE(raw->Connect(&target), nullptr);
        source.Work();
        ASSERT_TRUE(source.Wait_Finished(30.0));
        raw->Stop();
        ASSERT_TRUE(target.Flush());
        EXPECT_EQ(raw->Destroy(), 0);
        target.Close();
    };
    std::vector<Received_Block> blocks, posted_beside_outlet;
    run(nullptr, blocks);
    // The host's count runs on across both runs, so the second must leave it at this value.
    const long created_by_blocks = host.Total_Created();
    Recording_Outlet outlet;
    run(&outlet, posted_beside_outlet);
    module.Close();

    EXPECT_TRUE(posted_beside_outlet.empty()) << "no block reaches the window";
    EXPECT_EQ(host.Total_Created(), created_by_blocks) << "the outlet's run made no block";
    EXPECT_EQ(host.Total_Live(), 0);

    // Three epochs and four positions make at least 7 blocks, more than the 6 asked for, so the
    // comparison cannot pass on nearly empty lists.
    ASSERT_GT(blocks.size(), size_t{2 * EPOCHS});
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(outlet.records.size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        const Recording_Outlet::Record want = Record_Of(blocks[i]);
        const Recording_Outlet::Record& got = outlet.records[i];
        EXPECT_EQ(got.kind, want.kind) << "in the order of the blocks";
        // Exact equality is right for these doubles: both runs decode the same bytes with the same
        // code.
        EXPECT_EQ(got.sec, want.sec);
        EXPECT_EQ(got.week, want.week);
        EXPECT_EQ(got.sats, want.sats);
        EXPECT_EQ(got.ca_ranges, want.ca_ranges);
        EXPECT_EQ(got.x, want.x);
    }
    for (const std::thread::id& t : outlet.threads)
        EXPECT_NE(t, std::this_thread::get_id()) << "on the decoder's thread";
}
#endif

}  // namespace
