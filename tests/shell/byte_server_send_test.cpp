// The send server: one block at a time, handed to its client on the caller's thread.
#include "shell/byte_server_send.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A kernel-style client: states its need on 70, reads the block on 80.
class Block_Reader : public Byte_Client {
  public:
    // Object is a virtual base, so the most derived class has to construct it and give the name.
    Block_Reader() : Object("Block_Reader") {}
    // Asking for one byte on the first notification is enough to be told of the block. The block
    // must be copied during the second, since the next one replaces it. The vectors have no lock
    // of their own and rely on the server to let one notification finish before the next begins.
    bool Send(Byte_Server& server, CL_Mesg code) override {
        codes.push_back(code);
        if (code == CL_BYTES_NEEDED) return server.Request(1);
        if (code != CL_DATA_READY) return true;
        // The exchange sets the mark and returns its old value in one step, so a second thread
        // entering before the first has left is noticed.
        if (inside.exchange(true)) overlapped = true;
        unsigned char buffer[1000];
        long available = server.MinAvail(0);
        long n = server.GetNBytes(buffer, read_size);
        blocks.emplace_back(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        availables.push_back(available);
        inside = false;
        return true;
    }
    // Must not exceed the 1000 bytes of the buffer in Send.
    long read_size = 1000;
    std::vector<CL_Mesg> codes;
    std::vector<std::string> blocks;
    std::vector<long> availables;
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
};

// The letters repeat after 26 bytes, so a shifted or wrongly cut block shows in a comparison.
std::vector<unsigned char> Bytes(size_t n) {
    std::vector<unsigned char> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>('a' + i % 26);
    return b;
}

TEST(ByteServerSend, BlockIsCutToTheCapacityAndReadWithinTheNotification) {
    struct Case {
        size_t length;
        long read_size;
        long expected_count;
        size_t expected_read;
    };
    // 300 bytes are cut to the capacity of 255. Reading 4 of 10 still leaves 10 available, and an
    // empty block is announced like the others.
    const Case cases[] = {
        {300, 1000, 255, 255},
        {10, 4, 10, 4},
        {255, 1000, 255, 255},
        {0, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Block_Reader reader;
        reader.read_size = c.read_size;
        ByteServerSend server(&reader, 255);
        std::vector<unsigned char> data = Bytes(c.length);
        server.SendBlock(data.data(), static_cast<long>(data.size()));
        // SendBlock returns only after the client was notified, so the results can be checked
        // without waiting.
        EXPECT_EQ(reader.codes, (std::vector<CL_Mesg>{CL_BYTES_NEEDED, CL_DATA_READY}));
        ASSERT_EQ(reader.blocks.size(), 1u);
        EXPECT_EQ(reader.availables[0], c.expected_count);
        EXPECT_EQ(reader.blocks[0], std::string(data.begin(), data.begin() + c.expected_read));
        EXPECT_EQ(server.MinAvail(0), c.expected_count);
    }
}

TEST(ByteServerSend, ReadingDoesNotConsumeAndSingleBytesAreNeverThere) {
    ByteServerSend server(nullptr, 255);
    EXPECT_EQ(server.GetByte(), Byte_Server::NO_BYTE);
    std::vector<unsigned char> data = Bytes(10);
    server.SendBlock(data.data(), 10);
    unsigned char out[8];
    // The second round gets "abcd" again because a read starts at the front of the block and moves
    // nothing.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(server.GetNBytes(out, 4), 4);
        EXPECT_EQ(std::string(out, out + 4), "abcd");
    }
    EXPECT_EQ(server.GetByte(), Byte_Server::NO_BYTE);
    // The same answer is needed through the base class, which is how a client sees the server.
    EXPECT_EQ(static_cast<Byte_Server&>(server).GetByte(), Byte_Server::NO_BYTE);
    EXPECT_FALSE(server.UnGetByte('x'));
    EXPECT_EQ(server.MinAvail(0), 10) << "still the whole block";
    EXPECT_TRUE(server.Request(5)) << "no client: nothing to notify";
    // A missing buffer or a negative count reads nothing and leaves the block as it was.
    EXPECT_EQ(server.GetNBytes(nullptr, 4), 0);
    EXPECT_EQ(server.GetNBytes(out, -1), 0);

    std::vector<unsigned char> next = Bytes(3);
    next[0] = 'z';
    server.SendBlock(next.data(), 3);
    // Eight bytes are asked for but three come back, so nothing of the longer block shows behind
    // the new one.
    EXPECT_EQ(server.GetNBytes(out, 8), 3) << "each block replaces the one before";
    EXPECT_EQ(out[0], 'z');
}

TEST(ByteServerSend, KernelObjectWithItsOwnName) {
    Block_Reader reader;
    ByteServerSend server(&reader, 255);
    EXPECT_STREQ(server.GetName(), "ByteServerSend");
    EXPECT_TRUE(server.IsInheritedFrom("Byte_Server"));
    EXPECT_EQ(server.GetClient(), &reader);
    EXPECT_EQ(server.Capacity(), 255);
    // From here on a block is still stored, but no notification goes out.
    server.Disconnect();
    std::vector<unsigned char> data = Bytes(5);
    server.SendBlock(data.data(), 5);
    EXPECT_TRUE(reader.codes.empty()) << "a disconnected client hears nothing";
    EXPECT_EQ(server.MinAvail(0), 5);
}

TEST(ByteServerSend, ConcurrentBlocksAreHandedOverOneAfterAnother) {
    Block_Reader reader;
    ByteServerSend server(&reader, 255);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&server, t] {
            // Length and content both follow from the thread number, for example 22 bytes of '2',
            // so bytes of two senders in one block or a wrong length can be recognised.
            std::vector<unsigned char> block(20 + t, static_cast<unsigned char>('0' + t));
            for (int i = 0; i < 200; ++i)
                server.SendBlock(block.data(), static_cast<long>(block.size()));
        });
    }
    // The reader's vectors may be looked at only when no sender can still add to them.
    for (std::thread& t : senders) t.join();
    EXPECT_FALSE(reader.overlapped.load());
    // Four threads with 200 blocks each: none is lost or merged with another.
    ASSERT_EQ(reader.blocks.size(), 800u);
    for (const std::string& b : reader.blocks) {
        ASSERT_FALSE(b.empty());
        // The first byte tells the sender, and from it follow the length and all other bytes.
        EXPECT_EQ(b, std::string(20 + (b[0] - '0'), b[0])) << "never a mixed block";
    }
}

}  // namespace
