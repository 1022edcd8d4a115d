// ashtech serve as an NTRIP source pushing a live receiver's RTCM into the
// program's own relaying caster, through a link that the test cuts once:
// the source connects again, every link it opens starts with a whole frame,
// and the caster's client gets only whole frames, before and after the cut.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "cli/emulated_z12.h"
#include "platform/net/socket.h"
#include "rtcm/frame_reader.h"
#include "support/temp_dir.h"

namespace {

int Free_Port() {
    platform::net::Socket s;
    std::string error;
    return s.Listen("127.0.0.1", 0, error) ? s.Local_Port() : 0;
}

// Forwards source links to the caster; the first is cut after `cut` bytes.
struct Cutting_Link {
    platform::net::Socket listener;
    int caster_port = 0;
    size_t cut = 0;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::string> links;  // what each source link carried, its head included
    std::thread thread;

    void Run() {
        for (int link = 0; !stop; ++link) {
            platform::net::Socket from = listener.Accept(0.1);
            if (!from.Open()) {
                --link;
                continue;
            }
            platform::net::Socket to;
            std::string error;
            if (!to.Connect("127.0.0.1", caster_port, 5.0, error)) return;
            std::string carried;
            char buffer[4096];
            while (!stop && (link > 0 || carried.size() < cut)) {
                long n = from.Receive(buffer, sizeof buffer, 0.05);
                if (n > 0) {
                    const size_t take =
                        link > 0 ? static_cast<size_t>(n)
                                 : std::min(static_cast<size_t>(n), cut - carried.size());
                    carried.append(buffer, take);
                    if (!to.Send_All(buffer, take, 5.0)) break;
                } else if (n != -2) {
                    break;
                }
                while ((n = to.Receive(buffer, sizeof buffer, 0.0)) > 0)
                    from.Send_All(buffer, static_cast<size_t>(n), 5.0);
                if (n == 0 || n == -1) break;
            }
            std::lock_guard<std::mutex> lock(mutex);
            links.push_back(carried);
        }
    }
};

TEST(SourceRelay, SourceReconnectsAfterACutAndOnlyWholeFramesPass) {
    test_support::Temp_Dir dir;
    const std::string users = (dir.Path() / "users").string();
    std::ofstream(users) << "base:pushes\nrover:reads\n";
    cli_run::Emulated_Z12 emulator(dir.Path().string());
    const std::string& pts = emulator.terminal;
    ASSERT_FALSE(pts.empty()) << cli_run::Read_File(emulator.log);

    const int caster_port = Free_Port();
    cli_run::Child_Process caster(
        cli_run::Build_Dir() + "/bin/ashtech",
        {"serve", "--to", "ntrip://127.0.0.1:" + std::to_string(caster_port) + "/BASE", "--users",
         users},
        {}, "/dev/null");
    Cutting_Link link;
    std::string error;
    ASSERT_TRUE(link.listener.Listen("127.0.0.1", 0, error));
    link.caster_port = caster_port;
    link.cut = 120;
    link.thread = std::thread([&] { link.Run(); });

    // The caster's client, NTRIP 1.
    platform::net::Socket client;
    for (int i = 0; i < 200 && !client.Connect("127.0.0.1", caster_port, 1.0, error); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.Open());
    const std::string get = "GET /BASE HTTP/1.0\r\nAuthorization: Basic cm92ZXI6cmVhZHM=\r\n\r\n";
    client.Send_All(get.data(), get.size(), 5.0);
    std::string head;
    char c;
    while (head.find("\r\n") == std::string::npos && client.Receive(&c, 1, 5.0) == 1) head += c;
    ASSERT_EQ(head, "ICY 200 OK\r\n");

    cli_run::Child_Process source(
        cli_run::Build_Dir() + "/bin/ashtech",
        {"serve", "--serial", pts + ":115200", "--model", "z12", "--week-ref", "1459", "--to",
         "ntrips://base:pushes@127.0.0.1:" + std::to_string(link.listener.Local_Port()) + "/BASE",
         "--reconnect-wait", "0.05"},
        {}, "/dev/null");
    std::vector<uint8_t> got;
    char buffer[4096];
    long n;
    // Until well after the cut: twice the cut's bytes have passed.
    while (got.size() < 3 * link.cut && (n = client.Receive(buffer, sizeof buffer, 15.0)) > 0)
        got.insert(got.end(), buffer, buffer + n);
    source.Signal(SIGTERM);
    EXPECT_EQ(source.Wait(), 0);
    link.stop = true;
    link.thread.join();
    caster.Signal(SIGTERM);
    caster.Wait();

    const auto frames = frame_reader::Split_Frames(got);
    EXPECT_EQ(frames.error, "");
    EXPECT_GE(got.size(), 3 * link.cut);
    ASSERT_GE(link.links.size(), 2u);
    for (size_t i = 1; i < link.links.size(); ++i) {
        // NTRIP 2: the head, then chunks whose first byte is a frame's.
        const std::string& l = link.links[i];
        const size_t body = l.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(l.rfind("POST /BASE HTTP/1.1\r\n", 0), 0u);
        const size_t chunk = l.find("\r\n", body + 4);
        ASSERT_NE(chunk, std::string::npos);
        EXPECT_EQ(static_cast<uint8_t>(l[chunk + 2]), 0xD3) << "link " << i;
    }
}

}  // namespace
