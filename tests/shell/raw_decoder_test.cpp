// The raw decoder instance: start-up, adaptor wiring, the request lock, the
// host's settings and the tear-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/host/message_loop.h"
#include "platform/kernel/stream_source.h"
#include "shell/ashtech_raw.h"
#include "shell_doubles.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace {

using shell_test::Named_Client;
using shell_test::Script_Decoder;
using shell_test::Scripted_Raw;
using shell_test::Windowless_Target;
using Calls = std::vector<std::string>;

// Drives one raw decoder instance through the calls a host makes and checks what comes out at its
// edges: the operations the scripted decoder logs, the client held by the source, the adaptors,
// the reports and the request timer. The constructor creates the instance, but a decoder appears
// only when InitDirect or Init first needs one, through the maker given to Scripted_Raw. Time
// comes from a fake clock, so a timer message needs both an advance of the clock and a pumped
// loop. The destructor body destroys the instance while the source, port, target and counter are
// still alive, since members go only after it.
class Raw_Decoder_Test : public ::testing::Test {
  protected:
    Raw_Decoder_Test() {
        raw = new Scripted_Raw([this] {
            script = new Script_Decoder(&decoders_destroyed);
            return script;
        });
        // Members are initialised before this body runs, so the message loop already exists on
        // this thread when the instance is created.
        raw->Create(nullptr);
    }
    ~Raw_Decoder_Test() override {
        // A test that destroys the instance itself must set raw to nullptr, or it would be
        // destroyed twice.
        if (raw) raw->Destroy();
    }

    // Starts quietly on the source with the given receiver number.
    void Start(int model_type = 30) {
        // A failed ASSERT here leaves only Start, not the test that called it. The log is cleared
        // afterwards because the quiet start-up itself logs a call, such as "single".
        ASSERT_TRUE(raw->InitDirect(&source, &port, model_type, 0, false, ""));
        ASSERT_NE(script, nullptr);
        script->calls.clear();
    }
    // Returns a copy, and an empty list when no decoder has been made, so tests can call it before
    // start-up.
    Calls Calls_Made() const { return script ? script->calls : Calls{}; }

    platform::Fake_Clock clock;
    // Built from clock, so it must stay declared after it; it is then also destroyed first.
    platform::Scoped_Clock scoped{clock};
    platform::Message_Loop loop;
    Memory_Source source{{}};
    test_support::Recording_Port port;
    Windowless_Target target;
    int decoders_destroyed = 0;
    // Not owned: the instance destroys the decoder in Stop or Destroy, after which this pointer
    // dangles until a test resets it or the maker runs again.
    Script_Decoder* script = nullptr;
    Scripted_Raw* raw = nullptr;
};

TEST_F(Raw_Decoder_Test, EphemerisRequestsAreLockedForTwoSeconds) {
    std::vector<std::pair<UINT, WPARAM>> defaulted;
    // Collects the messages that reach the default handling, which shows that the instance passes
    // its timer message on after using it.
    loop.Set_Handler([&](UINT m, WPARAM w, LPARAM) { defaulted.emplace_back(m, w); });
    Start();
    EXPECT_TRUE(raw->QueryEphemeris(0));
    EXPECT_EQ(raw->Timer_Id(), CAshtechRaw::REQUEST_TIMER_ID);
    clock.Advance(1.9);
    loop.Pump_Pending();
    EXPECT_FALSE(raw->QueryEphemeris(0)) << "within 2 s";
    // The refused second query left no entry, so the lock acts before the decoder is asked.
    EXPECT_EQ(Calls_Made(), (Calls{"eph"}));

    clock.Advance(0.1);
    loop.Pump_Pending();
    EXPECT_EQ(raw->Timer_Id(), 0u) << "the timer message ends the lock";
    ASSERT_EQ(defaulted.size(), 1u) << "and goes on to the default handling";
    EXPECT_EQ(defaulted[0], (std::pair<UINT, WPARAM>{WM_TIMER, CAshtechRaw::REQUEST_TIMER_ID}));
    clock.Advance(10.0);
    loop.Pump_Pending();
    EXPECT_EQ(defaulted.size(), 1u) << "a one-shot timer";

    EXPECT_TRUE(raw->QueryEphemeris(0));
    EXPECT_EQ(Calls_Made(), (Calls{"eph", "eph"}));
}

TEST_F(Raw_Decoder_Test, AnInstanceMadeWithoutALoopRunsItsOwnForTheLock) {
    Script_Decoder* loopless_script = nullptr;
    Scripted_Raw* loopless = nullptr;
    // The thread has no message loop of its own, unlike the fixture's thread. Joining it before
    // the pointer is used makes the new instance visible here.
    std::thread maker([&] {
        loopless = new Scripted_Raw([&] { return loopless_script = new Script_Decoder(); });
        loopless->Create(nullptr);
    });
    maker.join();
    Memory_Source loopless_source{{}};
    ASSERT_TRUE(loopless->InitDirect(&loopless_source, &port, 30, 0, false, ""));
    ASSERT_NE(loopless_script, nullptr);
    loopless_script->calls.clear();

    EXPECT_TRUE(loopless->QueryEphemeris(0));
    EXPECT_FALSE(loopless->QueryEphemeris(0)) << "locked";
    // The main thread pumps nothing in this test. The wait below runs in real time for at least
    // 5000 sleeps of 1 ms before giving up, so a lost message fails the next check instead of
    // hanging.
    clock.Advance(2.0);
    // The instance's own loop thread delivers the timer message.
    for (int i = 0; i < 5000 && loopless->Timer_Id() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(loopless->Timer_Id(), 0u) << "the lock ended";
    EXPECT_TRUE(loopless->QueryEphemeris(0));
    EXPECT_EQ(loopless_script->calls, (Calls{"eph", "eph"}));
    // The fixture destroys only raw, so this instance must be destroyed here, while
    // loopless_source still exists.
    loopless->Destroy();
}

TEST_F(Raw_Decoder_Test, WithoutAWindowRequestsAreRefusedWithAReport) {
    test_support::Report_Capture reports;
    raw->DestroyWindow();
    Start();
    EXPECT_FALSE(raw->QueryEphemeris(0));
    EXPECT_FALSE(raw->QueryEphemeris(0));
    // Each refusal reports again, so two queries give two reports: a refused request does not
    // start the lock.
    EXPECT_EQ(reports.Count(5600), 2) << reports.Dump();
    EXPECT_EQ(Calls_Made(), Calls{}) << "nothing reaches the receiver";
}

TEST_F(Raw_Decoder_Test, ConnectWiresEveryServerThenAsksForNavigationData) {
    Start(30);
    ASSERT_EQ(raw->Connect(&target), script);
    EXPECT_EQ(raw->Adaptor_Count(), 10);
    // Each cast selects one server part of the same decoder, since every part keeps its own
    // client. The ten entries match the ten adaptors that Adaptor_Count looks at.
    Object_Server* servers[] = {
        static_cast<Obs_Server*>(script),     static_cast<Pos_Server*>(script),
        static_cast<Alm_Server*>(script),     static_cast<Eph_Server*>(script),
        static_cast<Glo_Eph_Server*>(script), static_cast<IONO_Server*>(script),
        static_cast<UTC_Server*>(script),     static_cast<WAAS_Server*>(script),
        static_cast<Voltage_Server*>(script), static_cast<Met_Server*>(script),
    };
    std::vector<Object_Client*> clients;
    for (Object_Server* s : servers) {
        ASSERT_NE(s->GetClient(), nullptr);
        clients.push_back(s->GetClient());
    }
    // Sorting puts equal pointers side by side, so std::unique returns the end only if no adaptor
    // serves two servers.
    std::sort(clients.begin(), clients.end());
    EXPECT_EQ(std::unique(clients.begin(), clients.end()), clients.end()) << "one adaptor each";
    EXPECT_EQ(static_cast<Obs_Server*>(script)->GetClient()->GetName(), std::string("ObsClient"));
    EXPECT_EQ(Calls_Made(), (Calls{"utc", "eph", "data", "info"}));

    // A second target replaces the adaptors; the command port stays.
    Windowless_Target second;
    ASSERT_EQ(raw->Connect(&second), script);
    EXPECT_EQ(raw->Adaptor_Count(), 10);
    EXPECT_NE(static_cast<Obs_Server*>(script)->GetClient(), nullptr);
    EXPECT_EQ(static_cast<String_Byte_Server*>(script)->GetClient(), &port);

    // No target: the decoder lets go of every client, the adaptors stay.
    ASSERT_EQ(raw->Connect(nullptr), script);
    for (Object_Server* s : servers) EXPECT_EQ(s->GetClient(), nullptr);
    EXPECT_EQ(static_cast<String_Byte_Server*>(script)->GetClient(), nullptr);
    EXPECT_EQ(raw->Adaptor_Count(), 10);
}

TEST_F(Raw_Decoder_Test, ReceiversWithoutSensorsGetNoVoltageOrMetAdaptor) {
    // The full set of ten less the voltage and met adaptors leaves 8.
    for (int number : {17, 19}) {
        SCOPED_TRACE(number);
        Start(number);
        ASSERT_EQ(raw->Connect(&target), script);
        EXPECT_EQ(raw->Adaptor_Count(), 8);
        EXPECT_EQ(static_cast<Voltage_Server*>(script)->GetClient(), nullptr);
        EXPECT_EQ(static_cast<Met_Server*>(script)->GetClient(), nullptr);
        EXPECT_NE(static_cast<WAAS_Server*>(script)->GetClient(), nullptr);
        // The maker runs only while the instance has no decoder, so Stop is needed for the second
        // number to get a fresh one. Resetting script lets the check in Start notice if none was
        // made.
        raw->Stop();
        script = nullptr;
    }
}

TEST_F(Raw_Decoder_Test, WithoutDecoderNothingIsConnectedOrAsked) {
    EXPECT_EQ(raw->Connect(&target), nullptr);
    EXPECT_EQ(raw->Adaptor_Count(), 0);
    EXPECT_EQ(raw->GetMaxSatellites(), 24);
    // Filled beforehand to prove that the call writes an empty string rather than leaving the
    // buffer alone.
    char text[65] = "xx";
    EXPECT_TRUE(raw->GetFirmwareVersion(text));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(raw->GetReceiverName(), "Ashtech ");
    EXPECT_FALSE(raw->QueryUtcIono());
    EXPECT_FALSE(raw->QueryEphemeris(0));
    EXPECT_EQ(raw->GetDecoder(), nullptr);
}

TEST_F(Raw_Decoder_Test, HostSettingsReachTheCommandChannel) {
    Start();
    struct Case {
        std::function<bool()> call;
        std::string expected;
    };
    // Intervals go from seconds to whole milliseconds by cutting off the fraction: 0.0019 s is 1.9
    // ms and is sent as 1, and 0.2999 s is sent as 299, not 300.
    const Case cases[] = {
        {[&] { return raw->SetSampleInterval(0.0019); }, "rate 1"},
        {[&] { return raw->SetSampleInterval(1.0); }, "rate 1000"},
        {[&] { return raw->SetSampleInterval(0.2999); }, "rate 299"},
        {[&] { return raw->SetElevationMask(15, 0); }, "elevation 15"},
        {[&] { return raw->EnableSatellite(7, true); }, "sat 7 on all"},
        {[&] { return raw->DisableSatellite(9); }, "sat 9 off"},
        {[&] { return raw->QueryAlmanac(0); }, "alm"},
        {[&] { return raw->QueryUtcIonoIndirect(); }, "utc"},
        {[&] { return raw->Activate(0); }, "init 0"},
    };
    for (const Case& c : cases) {
        script->calls.clear();
        EXPECT_TRUE(c.call());
        // Must be an ASSERT, because the next line indexes the list. Only the first entry is
        // compared, so an operation may log more after it.
        ASSERT_FALSE(Calls_Made().empty()) << c.expected;
        EXPECT_EQ(Calls_Made()[0], c.expected);
    }
    // Relies on Activate being among the cases above. The scripted Init returns false by default,
    // yet the instance counts as active.
    EXPECT_TRUE(raw->IsActive());
    EXPECT_TRUE(raw->Deactivate());
    EXPECT_FALSE(raw->IsActive());
}

TEST_F(Raw_Decoder_Test, NumbersTheReceiverCannotTakeAreRefusedAndNothingIsSent) {
    Start();
    test_support::Report_Capture reports;
    // NaN compares false with every number, so a plain test for a negative or zero interval would
    // let it through.
    const double nan = std::nan("");
    const struct {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        {"negative interval", [&] { return raw->SetSampleInterval(-1.0); }},
        {"NaN interval", [&] { return raw->SetSampleInterval(nan); }},
        {"infinite interval", [&] { return raw->SetSampleInterval(HUGE_VAL); }},
        {"zero interval", [&] { return raw->SetSampleInterval(0.0); }},
        {"negative elevation", [&] { return raw->SetElevationMask(-5, 0); }},
        {"elevation past the zenith", [&] { return raw->SetElevationMask(91, 0); }},
        {"elevation wrapping to 45", [&] { return raw->SetElevationMask(65536 + 45, 0); }},
        {"satellite 0", [&] { return raw->EnableSatellite(0, true); }},
        {"satellite wrapping to 7", [&] { return raw->EnableSatellite(65536 + 7, true); }},
        {"negative satellite", [&] { return raw->DisableSatellite(-9); }},
    };
    // The decoder takes elevation and satellite as unsigned short, where 65536 + 45 would become
    // 45 and 65536 + 7 would become 7. The range check therefore has to come before the narrowing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script->calls.clear();
        reports.Clear();
        EXPECT_FALSE(c.call());
        // The streamed text is evaluated only when the expectation fails, so the index never
        // touches an empty list.
        EXPECT_TRUE(Calls_Made().empty()) << Calls_Made()[0];
        EXPECT_EQ(reports.Count(5600), 1) << reports.Dump();
    }
    // The accepted side: 90 degrees is still valid, one below the refused 91, and satellite 62 is
    // taken too.
    script->calls.clear();
    EXPECT_TRUE(raw->SetElevationMask(90, 0));
    EXPECT_TRUE(raw->EnableSatellite(62, true));
    EXPECT_EQ(Calls_Made(), (Calls{"elevation 90", "sat 62 on all"}));
}

TEST_F(Raw_Decoder_Test, InitDirectKeepsALoginClientAndInitDestroysIt) {
    int login_destroyed = 0;
    auto login = std::make_unique<Named_Client>("CS/IM Login", &login_destroyed);
    source.Connect(login.get());
    ASSERT_TRUE(raw->InitDirect(&source, &port, 146, 0, true, ""));
    EXPECT_EQ(login_destroyed, 0) << "left alive by the quiet start-up";
    EXPECT_EQ(source.GetClient(), static_cast<Byte_Client*>(script));
    EXPECT_EQ(script->decoder_number, 146);
    EXPECT_EQ(Calls_Made(), (Calls{"single"})) << "neither started nor queried";
    EXPECT_TRUE(raw->Has_Send_Server());

    // The host still owns it; put it back and start up fully.
    source.Switch(login.release());
    DecoderSettings settings;
    settings.source = &source;
    settings.port = &port;
    settings.model_type = 30;
    ASSERT_TRUE(raw->Init(&settings));
    EXPECT_EQ(login_destroyed, 1);

    int other_destroyed = 0;
    source.Switch(new Named_Client("Some Client", &other_destroyed));
    ASSERT_TRUE(raw->InitDirect(&source, &port, 30, 0, false, ""));
    EXPECT_EQ(other_destroyed, 1) << "any other client goes";
}

TEST_F(Raw_Decoder_Test, InitStartsTheReceiverAndSettlesTheModelType) {
    int destroyed = 0;
    source.Connect(new Named_Client("Previous", &destroyed));
    DecoderSettings settings;
    settings.source = &source;
    settings.port = &port;
    settings.model_type = 30;
    // Differs from model_type on purpose: the checks below expect 146 to win over 30, both in the
    // decoder and written back into the settings.
    settings.host_receiver_code = 146;
    ASSERT_TRUE(raw->Init(&settings));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(source.GetClient(), static_cast<Byte_Client*>(script));
    EXPECT_EQ(static_cast<String_Byte_Server*>(script)->GetClient(), &port);
    EXPECT_TRUE(source.Finished()) << "the source was started";
    EXPECT_EQ(script->decoder_number, 146) << "the receiver's Init failed and changed nothing";
    EXPECT_EQ(settings.model_type, 146);
    EXPECT_EQ(Calls_Made(), (Calls{"init 0", "dual", "data", "info"}));
    EXPECT_EQ(raw->GetCaption(), "");
    // Changed after Init and still seen by GetCaption, so the instance reads the host's settings
    // object rather than a caption copied at start-up.
    settings.caption = "Station 1";
    EXPECT_EQ(raw->GetCaption(), "Station 1");
}

TEST_F(Raw_Decoder_Test, SecondStartUpWithoutStopKeepsTheDecoder) {
    DecoderSettings settings;
    settings.source = &source;
    settings.port = &port;
    settings.model_type = 30;
    ASSERT_TRUE(raw->Init(&settings));
    Script_Decoder* first = script;
    ASSERT_TRUE(raw->Init(&settings));
    ASSERT_TRUE(raw->InitDirect(&source, &port, 30, 0, false, ""));
    EXPECT_EQ(decoders_destroyed, 0) << "the source's previous client was the decoder itself";
    EXPECT_EQ(raw->GetDecoder(), first);
    // The counter rises on every call, even one that keeps an existing decoder, so 1 proves that
    // the later start-ups did not ask for a decoder at all.
    EXPECT_EQ(raw->create_calls, 1);
    EXPECT_EQ(source.GetClient(), static_cast<Byte_Client*>(first));
}

TEST_F(Raw_Decoder_Test, NoDecoderMeansNoStartUp) {
    // CreateReceiverDecoder still returns true here, so start-up has to look at the decoder
    // pointer and not only at that result.
    auto* empty = new Scripted_Raw([] { return nullptr; });
    DecoderSettings settings;
    settings.source = &source;
    EXPECT_FALSE(empty->Init(&settings));
    EXPECT_FALSE(empty->InitDirect(&source, &port, 40, 0, false, ""));
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(empty->Has_Send_Server());
    empty->Destroy();
}

TEST_F(Raw_Decoder_Test, StopReleasesEverythingButWhatTheHostOwns) {
    Start();
    raw->Connect(&target);
    ASSERT_NE(raw->Timer_Id(), 0u) << "Connect asked for ephemerides";
    // Forgets earlier sleeps so that the check below sees only those made by Stop.
    clock.Clear_Sleeps();
    raw->Stop();
    EXPECT_EQ(decoders_destroyed, 1);
    EXPECT_EQ(raw->GetDecoder(), nullptr);
    EXPECT_EQ(raw->Adaptor_Count(), 0);
    EXPECT_FALSE(raw->Has_Send_Server());
    EXPECT_EQ(raw->Timer_Id(), 0u);
    EXPECT_FALSE(source.IsConnected());
    // Disconnecting the source waited for its delivery: no fixed grace.
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(raw->Source(), &source) << "source, port and settings stay";

    // Without a decoder the source keeps its client; the send server still goes.
    int destroyed = 0;
    // Lives on the stack, so Stop must neither destroy it nor take it off the source.
    Named_Client other("Other", &destroyed);
    raw->SetIO(&source, &port, nullptr, 0);
    EXPECT_TRUE(raw->Has_Send_Server());
    source.Connect(&other);
    raw->Stop();
    EXPECT_EQ(source.GetClient(), &other);
    EXPECT_FALSE(raw->Has_Send_Server());
    // The source outlives this local client, so it has to let go of it before the test ends.
    source.Disconnect();
}

TEST_F(Raw_Decoder_Test, DestroyWithoutStopStopsFirst) {
    Start();
    raw->Connect(&target);
    // Taken before Destroy, because the instance can no longer be asked for its window afterwards.
    HWND window = raw->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(raw->Destroy(), 0);
    raw = nullptr;
    EXPECT_EQ(decoders_destroyed, 1);
    EXPECT_FALSE(source.IsConnected()) << "no dangling decoder on the source";
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
