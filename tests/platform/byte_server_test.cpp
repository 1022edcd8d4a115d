/*
 * Exercises a byte queue in two roles: as a buffer that readers pull from, and as a sender that
 * offers its bytes to one connected client. The reading tests fill it with Put, call one reader
 * and check with Rest what was left unread. In the delivery tests Deliver asks the client with
 * CL_BYTES_NEEDED, the client answers through Request, and CL_DATA_READY follows once that many
 * bytes are there or the stream is at its end. Unread bytes stay queued for the next delivery, and
 * several of the tests depend on this.
 */
#include "platform/kernel/byte_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void Put(Byte_Server& server, const std::string& bytes) {
    server.Put_Bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Drains the server as it reads, so a test can go on with an empty one.
std::string Rest(Byte_Server& server) {
    std::string out;
    unsigned char c;
    while (server.get(c) != Byte_Server::NO_BYTE) out += static_cast<char>(c);
    return out;
}

// A client that states a fixed need on 70 and runs a script on 80 (by
// default: reads what it asked for). Logs every code and what was readable
// at each 80.
struct Scripted_Client : Byte_Client {
    // With the default of 1, the client gets one CL_DATA_READY for each byte it reads.
    long need = 1;
    std::function<void(Byte_Server&)> on_data;
    std::vector<CL_Mesg> codes;
    std::vector<long> available_at_data;
    std::string received;

    // Codes other than the two of the delivery cycle are logged and accepted. The readable count
    // is taken before the script runs, so it shows what the server offered and not what was left.
    bool Send(Byte_Server& server, CL_Mesg code) override {
        codes.push_back(code);
        if (code == CL_BYTES_NEEDED) return server.Request(need);
        if (code != CL_DATA_READY) return true;
        available_at_data.push_back(server.Available());
        if (on_data) {
            on_data(server);
        } else {
            std::string chunk(static_cast<size_t>(need), '\0');
            // At the end of the stream fewer than need bytes may come, so only the n copied ones
            // are kept and the zero padding is dropped.
            long n = server.GetNBytes(reinterpret_cast<unsigned char*>(chunk.data()), need);
            received += chunk.substr(0, static_cast<size_t>(n));
        }
        return true;
    }
    int Data_Calls() const { return static_cast<int>(available_at_data.size()); }
};

TEST(ByteServerReading, EmptyServerYieldsNoByte) {
    Byte_Server server;
    unsigned char c = 'x';
    EXPECT_EQ(server.get(c), Byte_Server::NO_BYTE);
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(server.GetByte(), 0xFFFF);
    // Nothing has been read yet, so there is no room in front to put a byte back.
    EXPECT_FALSE(server.UnGetByte('a'));
    unsigned char buf[4];
    EXPECT_EQ(server.GetNBytes(buf, 4), 0);
    EXPECT_EQ(server.Sync_Bytes("$"), Byte_Server::NO_BYTE);
    EXPECT_FALSE(server.Sync_String("PASHR,"));
}

// The result type is wider than a byte, which keeps 0xFF apart from NO_BYTE, and bytes above 0x7F
// must not come back negative.
TEST(ByteServerReading, GetYieldsEveryByteValueIncludingFF) {
    Byte_Server server;
    const unsigned char bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    server.Put_Bytes(bytes, sizeof bytes);
    unsigned char c;
    EXPECT_EQ(server.get(c), 0x00);
    EXPECT_EQ(server.GetByte(), 0x7F);
    EXPECT_EQ(server.get(c), 0x80);
    EXPECT_EQ(c, 0x80);
    EXPECT_EQ(server.GetByte(), 0xFF);  // a real 0xFF byte is not NO_BYTE
    EXPECT_EQ(server.GetByte(), Byte_Server::NO_BYTE);
}

TEST(ByteServerReading, UnGetBytePutsTheByteBackInFront) {
    Byte_Server server;
    Put(server, "ab");
    EXPECT_EQ(server.GetByte(), 'a');
    EXPECT_TRUE(server.UnGetByte('a'));
    EXPECT_EQ(Rest(server), "ab");
}

TEST(ByteServerReading, UnGetByteWorksAfterTheBufferWasCompacted) {
    Byte_Server server;
    const std::vector<unsigned char> big(10000, 'x');
    server.Put_Bytes(big.data(), big.size());
    std::vector<unsigned char> sink(big.size());
    ASSERT_EQ(server.GetNBytes(sink.data(), static_cast<long>(sink.size())), 10000);
    Put(server, "yz");  // compacts the consumed bytes away
    EXPECT_EQ(server.GetByte(), 'y');
    EXPECT_TRUE(server.UnGetByte('y'));
    // A second byte goes back although only one was read since the compaction, and it need not be
    // a byte that was there before. Compaction therefore has to leave some room in front of the
    // data.
    EXPECT_TRUE(server.UnGetByte(','));
    EXPECT_EQ(Rest(server), ",yz");
}

TEST(ByteServerReading, GetNBytesAnswersTheCountCopied) {
    Byte_Server server;
    Put(server, "abcd");
    unsigned char buf[8] = {};
    // A zero count, a null buffer and a negative count all answer 0 and consume nothing: the next
    // read still starts at 'a'.
    EXPECT_EQ(server.GetNBytes(buf, 0), 0);
    EXPECT_EQ(server.GetNBytes(nullptr, 3), 0);
    EXPECT_EQ(server.GetNBytes(buf, -1), 0);
    EXPECT_EQ(server.GetNBytes(buf, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "abc");
    EXPECT_EQ(server.GetNBytes(buf, 8), 1);
    EXPECT_EQ(buf[0], 'd');
    EXPECT_EQ(server.Available(), 0);
}

// The first byte in the stream that belongs to the set wins, whatever its order in the set, and it
// is consumed along with what came before it. Without a hit everything is consumed.
TEST(ByteServerReading, SyncBytesSkipsToTheNextByteOfTheSet) {
    Byte_Server server;
    Put(server, "ab#cd$e");
    EXPECT_EQ(server.Sync_Bytes("$#"), '#');
    EXPECT_EQ(server.Sync_Bytes("$#"), '$');
    EXPECT_EQ(Rest(server), "e");

    Put(server, "xyz\xB5q");
    EXPECT_EQ(server.Sync_Bytes("\xB5"), 0xB5);
    EXPECT_EQ(server.Sync_Bytes("$"), Byte_Server::NO_BYTE);
    EXPECT_EQ(server.Available(), 0);
}

// In "PAPASHR,x" the third byte breaks the first attempt but also starts the real match, so the
// search must not throw it away when it falls back.
TEST(ByteServerReading, SyncStringFoundConsumesThroughTheMatch) {
    struct Case {
        std::string bytes;
        std::string pattern;
        std::string rest;
    };
    const Case cases[] = {
        {"xx$PASHR,MPC", "PASHR,", "MPC"},
        {"PASHR,", "PASHR,", ""},
        {"PAPASHR,x", "PASHR,", "x"},              // a false start just before the match
        {"ab\xAA\x44\x11z", "\xAA\x44\x11", "z"},  // bytes above 0x7F
    };
    for (const auto& c : cases) {
        Byte_Server server;
        Put(server, c.bytes);
        EXPECT_TRUE(server.Sync_String(c.pattern.c_str())) << c.bytes;
        EXPECT_EQ(Rest(server), c.rest) << c.bytes;
    }
}

// The end of the buffer may hold the start of a pattern that the next delivery completes, so that
// tail must survive. With "PAPAP" and pattern "PAPAS", the kept "PAP" becomes a match once "AS"
// arrives.
TEST(ByteServerReading, SyncStringNotFoundKeepsTheLongestPartialMatch) {
    struct Case {
        std::string bytes;
        std::string pattern;
        std::string kept;
    };
    const Case cases[] = {
        {"xx$PAS", "PASHR,", "PAS"}, {"xxPASHR", "PASHR,", "PASHR"},
        {"PAPAP", "PAPAS", "PAP"},  // the tail "PAP", not "PAPAP"
        {"abcdef", "PASHR,", ""},    {"qq\xAA", "\xAA\x44", "\xAA"},
    };
    for (const auto& c : cases) {
        Byte_Server server;
        Put(server, c.bytes);
        EXPECT_FALSE(server.Sync_String(c.pattern.c_str())) << c.bytes;
        EXPECT_EQ(Rest(server), c.kept) << c.bytes;
    }
}

// The window counts bytes from the read position to the end of the match: VERSION starts after 6
// bytes and is 7 long, so 13 is just enough and 8 is not.
TEST(ByteServerReading, WindowedSyncStringConsumesNothingWhenNotFound) {
    Byte_Server server;
    Put(server, "A12345VERSION 1");
    EXPECT_FALSE(server.Sync_String("VERSION", 8));  // match ends beyond the window
    EXPECT_EQ(server.Available(), 15);
    EXPECT_FALSE(server.Sync_String("ZZZ", 100));
    EXPECT_EQ(server.Available(), 15);
    EXPECT_TRUE(server.Sync_String("VERSION", 13));
    EXPECT_EQ(Rest(server), " 1");

    Put(server, "xxVERS");
    EXPECT_FALSE(server.Sync_String("VERSION", 80));  // no partial-match trimming either
    EXPECT_EQ(Rest(server), "xxVERS");
}

// The first delivery leaves "PAS" queued, the second makes it "PASHR,MPC". After the match the
// client reads one byte per call, so "MPC" takes three more calls within the same Deliver.
TEST(ByteServerDelivery, SyncStringSplitOverTwoDeliveriesIsFound) {
    Byte_Server server;
    Scripted_Client client;
    bool found = false;
    std::string after;
    client.on_data = [&](Byte_Server& s) {
        if (!found) {
            found = s.Sync_String("PASHR,");
            return;
        }
        after += static_cast<char>(s.GetByte());
    };
    server.Connect(&client);
    Put(server, "xx$PAS");
    server.Deliver();
    EXPECT_FALSE(found);
    Put(server, "HR,MPC");
    server.Deliver();
    EXPECT_TRUE(found);
    EXPECT_EQ(after, "MPC");
}

TEST(ByteServerDelivery, DataReadyOnlyOnceTheRequestedBytesAreThere) {
    Byte_Server server;
    Scripted_Client client;
    client.need = 5;
    server.Connect(&client);
    Put(server, "abc");
    EXPECT_TRUE(server.Deliver());
    EXPECT_EQ(client.Data_Calls(), 0);
    // The server asked how much was needed, saw 3 of 5 bytes and stopped without offering them.
    EXPECT_EQ(client.codes, std::vector<CL_Mesg>{CL_BYTES_NEEDED});
    Put(server, "de");
    server.Deliver();
    ASSERT_EQ(client.Data_Calls(), 1);
    EXPECT_EQ(client.available_at_data[0], 5);
    EXPECT_EQ(client.received, "abcde");

    // Several needs' worth arrive at once: one 80 per need, the rest waits.
    Put(server, "0123456789AB");
    server.Deliver();
    EXPECT_EQ(client.received, "abcde0123456789");
    EXPECT_EQ(server.Available(), 2);
}

// Of 14 bytes the first delivery hands over 10. The other 4 are below the stated need and wait
// until at_end lifts that condition.
TEST(ByteServerDelivery, AtEndDeliversTheTailWithFewerBytes) {
    Byte_Server server;
    Scripted_Client client;
    client.need = 10;
    server.Connect(&client);
    Put(server, "0123456789tail");
    server.Deliver();
    EXPECT_EQ(client.received, "0123456789");
    server.Deliver(true);
    ASSERT_EQ(client.Data_Calls(), 2);
    EXPECT_EQ(client.available_at_data[1], 4);
    EXPECT_EQ(client.received, "0123456789tail");
}

// A client that leaves the queue unchanged would otherwise be called again without end. The test
// fixes only a range, 1 to 16 calls, and requires that the 5 bytes stay. With at_end, even a need
// of 100 must bring at least one call.
TEST(ByteServerDelivery, ClientThatNeverConsumesDoesNotLoopForever) {
    struct Case {
        bool at_end;
        long need;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}, Case{true, 100}}) {
        Byte_Server server;
        Scripted_Client client;
        client.need = c.need;
        client.on_data = [](Byte_Server&) {};
        server.Connect(&client);
        Put(server, "stuck");
        EXPECT_TRUE(server.Deliver(c.at_end));
        EXPECT_GE(client.Data_Calls(), 1) << c.at_end << " " << c.need;
        EXPECT_LE(client.Data_Calls(), 16) << c.at_end << " " << c.need;
        EXPECT_EQ(server.Available(), 5);
    }
}

TEST(ByteServerDelivery, NoDeliveryWithoutClientOrWhileDisabled) {
    Byte_Server server;
    Put(server, "abc");
    EXPECT_FALSE(server.Deliver());
    EXPECT_FALSE(server.Notify(CL_TICK));

    Scripted_Client client;
    server.Connect(&client);
    server.Disable();
    // While disabled, even at_end delivers nothing, and the bytes are kept for the delivery after
    // Enable.
    server.Deliver(true);
    EXPECT_EQ(client.Data_Calls(), 0);
    server.Enable();
    server.Deliver();
    EXPECT_EQ(client.received, "abc");

    EXPECT_TRUE(server.Disconnect());
    EXPECT_FALSE(server.IsConnected());
    Put(server, "d");
    EXPECT_FALSE(server.Deliver());
    EXPECT_EQ(client.received, "abc");
}

// Switch answers the client it replaced. Connecting a null pointer is refused and leaves the
// current client in place.
TEST(ByteServerDelivery, SwitchHandsTheStreamToAnotherClient) {
    Byte_Server server;
    Scripted_Client first, second;
    server.Connect(&first);
    Put(server, "a");
    server.Deliver();
    EXPECT_EQ(server.Switch(&second), &first);
    Put(server, "b");
    server.Deliver();
    EXPECT_EQ(first.received, "a");
    EXPECT_EQ(second.received, "b");
    EXPECT_FALSE(server.Connect(nullptr));
    EXPECT_EQ(server.GetClient(), &second);
}

// The client disables the server from inside its own data call, so the delivery loop has to check
// the state after each call. The four remaining bytes are kept and arrive once it is enabled
// again.
TEST(ByteServerDelivery, ClientThatDisablesTheServerStopsTheDelivery) {
    Byte_Server server;
    Scripted_Client client;
    client.on_data = [&](Byte_Server& s) {
        client.received += static_cast<char>(s.GetByte());
        if (client.received.size() == 2) s.Disable();
    };
    server.Connect(&client);
    Put(server, "abcdef");
    server.Deliver();
    EXPECT_EQ(client.received, "ab");
    server.Enable();
    server.Deliver();
    EXPECT_EQ(client.received, "abcdef");
}

}  // namespace
