// The NTRIP pieces on their own: the request parser and its bounds, the
// users file, the hub that drops a client that stops reading while the
// others go on, and the source that connects again after a cut link.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ntrip/client_hub.h"
#include "ntrip/request.h"
#include "ntrip/source_client.h"
#include "ntrip/users.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace {

// Exercises the NTRIP code in two ways: strings and small files for the request parser and the
// users file, real loopback sockets with a second thread for the hub and the source client. The
// first two tests set accepted input beside close variants that must be refused. In the hub test
// Pair supplies both ends of two connections and the thread reads from one; in the source test the
// thread plays the caster while the main thread publishes. Both socket tests end the sending side
// before they join the thread, whose receive loop runs until the link ends or falls silent.
TEST(NtripRequest, ParsesWhatCastersSeeAndRefusesTheRest) {
    // Ends with one line break only; the rows add the second, which makes the blank line that
    // closes the head.
    const std::string basic =
        "Authorization: Basic " + ntrip::Base64_Encode("rover:pa:ss") + "\r\n";
    struct Row {
        std::string head;
        bool ok;
        ntrip::Method method;
        std::string mount;
        int version;
        bool has_basic;
    } rows[] = {
        {"GET /BASE HTTP/1.0\r\nUser-Agent: NTRIP x\r\n" + basic + "\r\n", true, ntrip::Method::Get,
         "BASE", 1, true},
        {"GET /BASE HTTP/1.1\r\nntrip-version: Ntrip/2.0\r\n\r\n", true, ntrip::Method::Get, "BASE",
         2, false},
        {"GET / HTTP/1.0\r\n\r\n", true, ntrip::Method::Get, "", 1, false},
        {"SOURCE letmein /BASE\r\nSource-Agent: NTRIP x\r\n\r\n", true, ntrip::Method::Source,
         "BASE", 1, false},
        {"POST /BASE HTTP/1.1\r\n" + basic + "\r\n", true, ntrip::Method::Post, "BASE", 2, true},
        // Mount points that could be a path, or a line for a log.
        {"GET /../etc/passwd HTTP/1.0\r\n\r\n", false, {}, "", 0, false},
        {"GET /BA%0ASE HTTP/1.0\r\n\r\n", false, {}, "", 0, false},
        {"DELETE /BASE HTTP/1.1\r\n\r\n", false, {}, "", 0, false},
        {"\r\n", false, {}, "", 0, false},
        {"GET /BASE HTTP/1.0\r\nX: " + std::string(ntrip::MAX_LINE, 'x') + "\r\n\r\n",
         false,
         {},
         "",
         0,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.head.substr(0, 40));
        std::string why;
        const auto request = ntrip::Parse_Request(r.head, why);
        ASSERT_EQ(request.has_value(), r.ok) << why;
        // A refused row has no request to look into, so its remaining fields are mere fillers.
        if (!r.ok) continue;
        EXPECT_EQ(request->method, r.method);
        EXPECT_EQ(request->mount, r.mount);
        EXPECT_EQ(request->version, r.version);
        EXPECT_EQ(request->has_basic, r.has_basic);
        if (r.has_basic) {
            EXPECT_EQ(request->user, "rover");
            EXPECT_EQ(request->password, "pa:ss");  // split at the first colon only
        }
    }
    std::string many = "GET /BASE HTTP/1.0\r\n";
    // The <= makes MAX_HEADER_LINES + 1 lines, one past the bound.
    for (size_t i = 0; i <= ntrip::MAX_HEADER_LINES; ++i) many += "X: y\r\n";
    std::string why;
    EXPECT_FALSE(ntrip::Parse_Request(many + "\r\n", why));
    size_t end = 0;
    // Without a blank line, MAX_HEAD bytes already count as too large.
    EXPECT_EQ(ntrip::Find_Head_End(std::string(ntrip::MAX_HEAD, 'x'), end), ntrip::Head::Too_Large);
    EXPECT_EQ(ntrip::Find_Head_End("GET / HTTP/1.0\r\n", end), ntrip::Head::Incomplete);
    EXPECT_EQ(ntrip::Find_Head_End("GET / HTTP/1.0\r\n\r\nDATA", end), ntrip::Head::Complete);
    // The end lies just past the blank line: 14 characters of request and 4 of line breaks give
    // 18, where DATA begins.
    EXPECT_EQ(end, 18u);
    EXPECT_EQ(ntrip::Base64_Decode(ntrip::Base64_Encode("a:bc")), "a:bc");
    EXPECT_FALSE(ntrip::Base64_Decode("a*b="));
    // A user's name as reports show it: no line breaks or escapes from outside.
    EXPECT_EQ(ntrip::Printable("ro\nver\x1b[2J\x7f", 32), "ro?ver?[2J?");
    EXPECT_EQ(ntrip::Printable(std::string(100, 'u'), 32).size(), 32u);
}

TEST(NtripUsers, FileReadWithoutEchoAndEveryEntryChecked) {
    test_support::Temp_Dir dir;
    const std::string good = (dir.Path() / "users").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before Load
    // reads it. The carriage return after "one" must not become part of the password.
    std::ofstream(good) << "# casters' users\nrover:one\r\n\nbase:two:three\n";
    std::string error;
    const auto users = ntrip::Users::Load(good, error);
    ASSERT_TRUE(users) << error;
    EXPECT_TRUE(users->Allows("rover", "one"));
    EXPECT_TRUE(users->Allows("base", "two:three"));
    EXPECT_FALSE(users->Allows("rover", "two:three"));
    EXPECT_FALSE(users->Allows("rover", "on"));
    EXPECT_FALSE(users->Allows("rover", "one "));
    EXPECT_FALSE(users->Allows("", ""));
    const std::string bad = (dir.Path() / "bad").string();
    std::ofstream(bad) << "rover:one\nsecretwithoutcolon\n";
    EXPECT_FALSE(ntrip::Users::Load(bad, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // The error may tell where the bad line is but not quote it, since it may hold a password.
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_TRUE(ntrip::Constant_Time_Equal("abc", "abc"));
    EXPECT_FALSE(ntrip::Constant_Time_Equal("abc", "abcd"));
    EXPECT_FALSE(ntrip::Constant_Time_Equal("", "a"));
}

// A connected pair of sockets on loopback.
void Pair(platform::net::Socket& server_side, platform::net::Socket& client_side) {
    // Port 0 lets the system pick a free port, read back with Local_Port. Connecting before Accept
    // works on one thread because the system completes the connection in the listener's queue.
    platform::net::Socket listener;
    std::string error;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error)) << error;
    ASSERT_TRUE(client_side.Connect("127.0.0.1", listener.Local_Port(), 5.0, error)) << error;
    server_side = listener.Accept(5.0);
    ASSERT_TRUE(server_side.Open());
}

TEST(NtripHub, AClientThatStopsReadingIsDroppedTheOthersGetEverything) {
    ntrip::Client_Hub hub("test", 4);
    platform::net::Socket reader_server, reader, sleeper_server, sleeper;
    Pair(reader_server, reader);
    Pair(sleeper_server, sleeper);
    hub.Add(std::move(reader_server), false, "reader");
    hub.Add(std::move(sleeper_server), false, "sleeper");
    // 64 blocks of 256 KiB make 16 MiB per client, meant to be more than the socket buffers of an
    // idle client absorb.
    constexpr size_t BLOCK = 256 * 1024, BLOCKS = 64;
    std::atomic<size_t> received{0};
    std::thread read([&] {
        std::vector<char> buffer(65536);
        // Ends on a closed link, an error or 10 s without data.
        long n;
        while ((n = reader.Receive(buffer.data(), buffer.size(), 10.0)) > 0) received += n;
    });
    for (size_t i = 0; i < BLOCKS; ++i) {
        hub.Publish(std::make_shared<const std::vector<uint8_t>>(BLOCK, static_cast<uint8_t>(i)));
        // Publishing never waits for a client; pace it a little so that the
        // reader can keep up, as the receiver's epochs do.
        for (int k = 0; k < 2000 && received + 2 * BLOCK < i * BLOCK; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hub.Finish(10.0);
    read.join();
    EXPECT_EQ(hub.Dropped(), 1);
    EXPECT_EQ(received.load(), BLOCK * BLOCKS);
}

TEST(NtripSource, ConnectsAgainAfterACutAndSendsOnlyWholeBlocks) {
    platform::Fake_Clock clock;
    clock.Yield_On_Sleep(true);
    platform::Scoped_Clock scoped(clock);
    platform::net::Socket listener;
    std::string error;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error));
    constexpr size_t BLOCK = 1000;
    // Filled by the caster thread and read only after the join, so it needs no lock; the flag
    // below is polled while the thread runs and is atomic.
    std::vector<std::string> links;  // what each connection carried after its head
    std::atomic<bool> second{false};
    std::thread caster([&] {
        for (int link = 0; link < 2; ++link) {
            platform::net::Socket s = listener.Accept(10.0);
            if (!s.Open()) return;
            std::string got;
            char buffer[4096];
            long n;
            while (got.find("\r\n\r\n") == std::string::npos &&
                   (n = s.Receive(buffer, sizeof buffer, 5.0)) > 0)
                got.append(buffer, static_cast<size_t>(n));
            if (got.rfind("SOURCE pw /BASE\r\n", 0) != 0) return;
            // Drops the head only; data that came in the same read stays and counts towards the
            // link.
            got.erase(0, got.find("\r\n\r\n") + 4);
            s.Send_All("ICY 200 OK\r\n", 12, 5.0);
            if (link == 1) second = true;
            // The first link is cut after two and a half blocks.
            while ((link == 1 || got.size() < 2 * BLOCK + BLOCK / 2) &&
                   (n = s.Receive(buffer, sizeof buffer, 5.0)) > 0)
                got.append(buffer, static_cast<size_t>(n));
            links.push_back(got);
        }
    });
    ntrip::Source_Settings settings;
    settings.host = "127.0.0.1";
    settings.port = listener.Local_Port();
    settings.mount = "BASE";
    settings.password = "pw";
    ntrip::Source_Client source("test", settings);
    source.Start();
    int sent = 0;
    auto publish = [&] {
        // The block's number fills it and 0xD3 marks its start, so a block begun midway on a new
        // link would show.
        std::vector<uint8_t> b(BLOCK, static_cast<uint8_t>(sent));
        b[0] = 0xD3;
        ++sent;
        source.Publish(std::make_shared<const std::vector<uint8_t>>(std::move(b)));
    };
    // Publishing goes on across the cut, so that blocks fall due while no link is up;
    // Epochs_Missed must count some.
    for (int i = 0; i < 2000 && !second; ++i) {
        if (source.Connections() > 0) publish();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(second);
    // The caster sets its flag right after sending the reply, perhaps before the source has taken
    // it in. Waiting for the second connection lets the three blocks below go out on that link.
    for (int i = 0; i < 200 && source.Connections() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 3; ++i) publish();
    source.Stop(5.0);
    caster.join();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(source.Connections(), 2);
    EXPECT_GT(source.Epochs_Missed(), 0);
    // The second link: whole blocks from its first byte on.
    const std::string& after = links[1];
    ASSERT_GE(after.size(), 3 * BLOCK);
    // A remainder would mean that part of a block was sent, such as the rest of the one cut on the
    // first link.
    EXPECT_EQ(after.size() % BLOCK, 0u);
    for (size_t at = 0; at < after.size(); at += BLOCK)
        EXPECT_EQ(static_cast<uint8_t>(after[at]), 0xD3) << at;
}

}  // namespace
