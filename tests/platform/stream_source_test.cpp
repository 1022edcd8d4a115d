/*
 * Drives byte sources over memory, single files and file lists, and checks that the client gets
 * exactly the bytes that went in. A source first asks its client with CL_BYTES_NEEDED how much it
 * wants, then sends CL_DATA_READY, upon which the client takes the bytes out. Reading_Client plays
 * that client and logs both bytes and codes. A synchronous source does its reading inside Work, a
 * threaded one on its own thread, so the tests wait for the threaded one before they compare
 * results.
 */
#include "platform/kernel/stream_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Mode = Stream_Source::Mode;

// The seed is fixed by the caller and mt19937 gives the same sequence everywhere, so a failing run
// can be repeated with the same bytes.
Bytes Random_Bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(gen());
    return out;
}

// Reads `need` bytes per delivery and logs codes. Used from a reader thread,
// so everything is behind a lock; on_data runs after the bytes were read.
class Reading_Client : public Byte_Client {
  public:
    explicit Reading_Client(long need = 1) : need_(need) {}

    // Called without the lock held, so it may use the client's own methods or pause the server.
    // The second argument is the total received so far, not the size of this delivery. Set it
    // before Work, as a reader thread may call it from then on.
    std::function<void(Byte_Server&, size_t received)> on_data;

    bool Send(Byte_Server& server, CL_Mesg code) override {
        size_t received = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            codes_.push_back(code);
            // This code only states the need; no bytes have come yet, so it returns without waking
            // a waiter or calling on_data.
            if (code == CL_BYTES_NEEDED) return server.Request(need_);
            if (code != CL_DATA_READY) return true;
            // With a need of 7 and 5 bytes left, Available gives 5, the delivery counts as short,
            // and GetNBytes below returns 5.
            if (server.Available() < need_) short_deliveries_++;
            Bytes chunk(static_cast<size_t>(need_));
            long n = server.GetNBytes(chunk.data(), need_);
            // Only the n bytes really read are kept; the rest of chunk is still zero filling from
            // its constructor.
            bytes_.insert(bytes_.end(), chunk.begin(), chunk.begin() + n);
            received = bytes_.size();
        }
        // The lock is already released here, so a woken waiter can take it at once.
        changed_.notify_all();
        if (on_data) on_data(server, received);
        return true;
    }

    // Returns a copy made under the lock, so a test can look at it while the reader thread goes on
    // appending.
    Bytes Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    std::vector<CL_Mesg> Codes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return codes_;
    }
    // Codes other than the 70/80 cycle, in order.
    std::vector<CL_Mesg> Plain_Codes() const {
        std::vector<CL_Mesg> out;
        // Codes() takes the lock itself, so this method must not hold it: a std::mutex cannot be
        // locked twice by one thread.
        for (CL_Mesg c : Codes())
            if (c != CL_BYTES_NEEDED && c != CL_DATA_READY) out.push_back(c);
        return out;
    }
    int Short_Deliveries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return short_deliveries_;
    }
    // Waits (a bounded real time) until at least n bytes have arrived.
    bool Wait_For_Bytes(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before the first wait as well, so bytes that came before the
        // call are not missed. The result is false if they are still lacking after ten seconds.
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return bytes_.size() >= n; });
    }

  private:
    long need_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Bytes bytes_;
    std::vector<CL_Mesg> codes_;
    int short_deliveries_ = 0;
};

// The client must be connected before this call. A failed ASSERT leaves only this function, so the
// calling test still goes on to its own checks.
void Run_To_End(Stream_Source& source) {
    source.Work();
    if (source.Delivery_Mode() == Mode::Threaded) {
        ASSERT_TRUE(source.Wait_Finished(10.0));
    }
    EXPECT_TRUE(source.Finished());
}

TEST(MemorySource, ChunkSizeDoesNotChangeTheStream) {
    const Bytes data = Random_Bytes(5003, 1);
    // The chunks are a single byte, a size below the need of 7, and one larger than the whole
    // stream, so a delivery is put together from several reads or cut from one.
    for (size_t chunk : {size_t{1}, size_t{3}, size_t{65536}}) {
        Memory_Source source(data, Mode::Synchronous, chunk);
        Reading_Client client(7);
        source.Connect(&client);
        Run_To_End(source);
        EXPECT_EQ(client.Received(), data) << "chunk " << chunk;
        EXPECT_EQ(client.Short_Deliveries(), 1) << "chunk " << chunk;  // 5003 = 714 * 7 + 5
        EXPECT_EQ(source.Bytes_Read(), data.size());
    }
}

TEST(FileSource, DeliversEveryByteOfARealFileWithItsTail) {
    test_support::Temp_Dir dir;
    const Bytes data = Random_Bytes(100000, 2);  // not a multiple of the chunk or the need
    const std::string path = dir.Write("stream.bin", data);
    for (Mode mode : {Mode::Synchronous, Mode::Threaded}) {
        File_Source source(path, mode, 4096);
        // 100000 bytes at 1000 each make 100 deliveries. As 4096 is no multiple of 1000, some of
        // them run across two chunks.
        Reading_Client client(1000);
        source.Connect(&client);
        Run_To_End(source);
        const auto label = mode == Mode::Threaded ? "threaded" : "synchronous";
        EXPECT_EQ(client.Received(), data) << label;
        EXPECT_EQ(client.Short_Deliveries(), 0) << label;  // 100 full needs, no tail
        const auto codes = client.Plain_Codes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), CL_START) << label;
        EXPECT_EQ(codes.back(), CL_END) << label;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CL_END), 1) << label;
        EXPECT_FALSE(source.Input_Failed());
        EXPECT_EQ(source.Total_Size(), data.size());
    }
}

TEST(FileSource, TailShorterThanTheNeedIsStillDelivered) {
    test_support::Temp_Dir dir;
    const Bytes data = Random_Bytes(10007, 3);
    const std::string path = dir.Write("tail.bin", data);
    for (Mode mode : {Mode::Synchronous, Mode::Threaded}) {
        File_Source source(path, mode, 4096);
        // 10007 = 100 * 100 + 7, so the last delivery holds 7 bytes, and CL_END must follow it and
        // not replace it.
        Reading_Client client(100);
        source.Connect(&client);
        Run_To_End(source);
        EXPECT_EQ(client.Received(), data);
        EXPECT_EQ(client.Short_Deliveries(), 1);
        EXPECT_EQ(client.Codes().back(), CL_END);
    }
}

TEST(FileSource, MissingFileIsReportedAndEnds) {
    test_support::Temp_Dir dir;
    const std::string path = dir.File("missing.bin");
    for (Mode mode : {Mode::Synchronous, Mode::Threaded}) {
        // A fresh capture for each mode, so that the count of 5001 reports below belongs to one
        // source.
        test_support::Report_Capture reports;
        File_Source source(path, mode);
        Reading_Client client;
        source.Connect(&client);
        Run_To_End(source);
        source.Stop();
        EXPECT_TRUE(source.Input_Failed());
        // The full code list is compared, not Plain_Codes: a source that opened nothing sends no
        // CL_START and does not even ask for bytes.
        EXPECT_EQ(client.Codes(), std::vector<CL_Mesg>{CL_END});
        const auto opened = reports.With_Number(5001);
        ASSERT_EQ(opened.size(), 1u) << reports.Dump();
        EXPECT_EQ(opened[0].status, 3);
        ASSERT_FALSE(opened[0].args.empty());
        EXPECT_EQ(opened[0].args[0], path);
    }
}

TEST(FileSource, FileListIsReadAsOneStream) {
    test_support::Temp_Dir dir;
    // The empty and the missing file lie between a and b, so the stream has to carry on past both.
    const Bytes a = Random_Bytes(3000, 4), b = Random_Bytes(10, 5), c = Random_Bytes(4500, 6);
    const std::vector<std::string> paths = {dir.Write("a", a), dir.Write("empty", Bytes{}),
                                            dir.File("missing"), dir.Write("b", b),
                                            dir.Write("c", c)};
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());

    test_support::Report_Capture reports;
    std::unique_ptr<File_Source> sources[] = {
        std::make_unique<File_Source>(paths, Mode::Synchronous, 1024),
        std::make_unique<File_List_Server>(paths, Mode::Threaded)};
    for (auto& source : sources) {
        Reading_Client client(64);
        source->Connect(&client);
        Run_To_End(*source);
        source->Stop();
        EXPECT_EQ(client.Received(), expected) << source->GetName();
        // 3000 + 10 + 4500 = 7510 bytes, which is 117 * 64 + 22. The 47th delivery takes the last
        // 56 bytes of a and the first 8 of b, so a file boundary must not cut it short.
        EXPECT_EQ(client.Short_Deliveries(), 1) << source->GetName();  // one tail, at the very end
        const auto codes = client.Plain_Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CL_START), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CL_END), 1);
    }
    EXPECT_EQ(reports.Count(5001), 2) << reports.Dump();  // the missing file, once per source
}

TEST(SimulatorFileServer, PausedFromInsideADeliveryAndResumedLosesNothing) {
    test_support::Temp_Dir dir;
    const Bytes data = Random_Bytes(10000, 7);
    const std::string path = dir.Write("replay.bin", data);
    for (Mode mode : {Mode::Synchronous, Mode::Threaded}) {
        Simulator_File_Server source({path}, mode);
        Reading_Client client(1);
        // Atomic because in threaded mode the reader thread sets it while this thread polls it.
        std::atomic<bool> paused{false};
        client.on_data = [&](Byte_Server& s, size_t received) {
            // With a need of 1 the total grows by one each time, so it equals 100 exactly once and
            // the resumed source is not paused again.
            if (received == 100) {
                s.Disable();
                paused = true;
            }
        };
        source.Connect(&client);
        source.Work();
        // In synchronous mode Work has already set the flag and the loop ends at once; in threaded
        // mode it polls for at least ten seconds before giving up.
        for (int i = 0; i < 10000 && !paused; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(paused);
        // Paused: nothing more arrives, even when asked to work.
        if (mode == Mode::Threaded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        source.Work();
        EXPECT_EQ(client.Received().size(), 100u);
        EXPECT_FALSE(source.Finished());

        source.Enable();
        // Enable alone is enough for the threaded source, whose thread carries on; the synchronous
        // one reads only inside Work and needs another call.
        if (mode == Mode::Synchronous) {
            source.Work();
        } else {
            ASSERT_TRUE(source.Wait_Finished(10.0));
        }
        EXPECT_EQ(client.Received(), data);
        EXPECT_EQ(client.Plain_Codes().back(), CL_END);
        // Stopped while the client still exists: client is declared after source and is therefore
        // destroyed first.
        source.Stop();
    }
}

TEST(StreamSource, TickArrivesWhenTheClockHasAdvanced) {
    platform::Fake_Clock clock;
    // The fake clock is in place before the source is made, so real time has no part in the
    // result.
    platform::Scoped_Clock scoped(clock);
    Memory_Source source(Bytes{'a', 'b', 'c', 'd'}, Mode::Synchronous, 1);
    Reading_Client client(1);
    std::vector<size_t> ticks_after;  // bytes received when each tick came
    client.on_data = [&](Byte_Server&, size_t received) {
        if (received == 2) clock.Advance(1.5);
    };
    source.Connect(&client);
    source.Work();
    size_t bytes = 0;
    for (CL_Mesg code : client.Codes()) {
        if (code == CL_DATA_READY) ++bytes;
        if (code == CL_TICK) ticks_after.push_back(bytes);
    }
    // With chunk and need both 1, each CL_DATA_READY is one byte. The clock moves after the
    // second, so a single tick must come before the third.
    EXPECT_EQ(ticks_after, std::vector<size_t>{2});
}

TEST(StreamSource, DestroyingARunningThreadedSourceJoinsItsThread) {
    test_support::Temp_Dir dir;
    const std::string path = dir.Write("long.bin", Random_Bytes(1 << 20, 8));
    // Declared before the sources so that it outlives them, and shared by all three, so its byte
    // count keeps growing.
    Reading_Client client(16);
    std::unique_ptr<File_Source> sources[] = {
        std::make_unique<File_Source>(path, Mode::Threaded, 256),
        std::make_unique<Simulator_File_Server>(std::vector<std::string>{path}),
        std::make_unique<File_List_Server>(std::vector<std::string>{path})};
    for (auto& source : sources) {
        source->Connect(&client);
        source->Work();
        // The target is counted from what the client already holds, bytes of earlier sources
        // included. 4096 more is a small part of the 1 MiB file, which leaves the thread plenty to
        // read when reset is called.
        ASSERT_TRUE(client.Wait_For_Bytes(client.Received().size() + 4096));
        source.reset();  // while the reader thread is still reading
    }
}

}  // namespace
