// ashtech serve from a live receiver (the emulator on a pseudo-terminal):
// the receiver is driven as by `log`, clients get whole frames, and SIGTERM
// ends every output cleanly: the receiver gets its stop lines, the file is
// finished under its name with whole frames only.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "cli/emulated_z12.h"
#include "platform/net/socket.h"
#include "rtcm/frame_reader.h"
#include "support/temp_dir.h"

namespace {

TEST(ServeLive, ReceiverToTcpAndFileEndsCleanlyOnTerminate) {
    test_support::Temp_Dir dir;
    cli_run::Emulated_Z12 emulator(dir.Path().string());
    const std::string& pts = emulator.terminal;
    ASSERT_FALSE(pts.empty()) << cli_run::Read_File(emulator.log);
    int port = 0;
    {
        platform::net::Socket probe;
        std::string error;
        ASSERT_TRUE(probe.Listen("127.0.0.1", 0, error));
        port = probe.Local_Port();
    }
    const std::string file = dir.Path().string() + "/live.rtcm3";
    cli_run::Child_Process serve(
        cli_run::Build_Dir() + "/bin/ashtech",
        {"serve", "--serial", pts + ":115200", "--model", "z12", "--week-ref", "1459", "--to",
         "tcp://127.0.0.1:" + std::to_string(port), "--to", "file:" + file},
        {}, "/dev/null");
    ASSERT_TRUE(serve.Started());
    platform::net::Socket client;
    std::string error;
    for (int i = 0; i < 200 && !client.Connect("127.0.0.1", port, 1.0, error); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.Open()) << error;
    std::vector<uint8_t> got;
    char buffer[4096];
    long n;
    while (got.size() < 400 && (n = client.Receive(buffer, sizeof buffer, 10.0)) > 0)
        got.insert(got.end(), buffer, buffer + n);
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0);
    while ((n = client.Receive(buffer, sizeof buffer, 5.0)) > 0)
        got.insert(got.end(), buffer, buffer + n);
    // The client joined at an epoch: whole frames from its first byte on.
    const auto from_server = frame_reader::Split_Frames(got);
    EXPECT_EQ(from_server.error, "");
    EXPECT_GE(from_server.frames.size(), 3u);
    const std::string written = cli_run::Read_File(file);
    const auto from_file =
        frame_reader::Split_Frames(std::vector<uint8_t>(written.begin(), written.end()));
    EXPECT_EQ(from_file.error, "");
    // The file has the frames from the first epoch on: its station message first.
    ASSERT_FALSE(from_file.frames.empty());
    EXPECT_EQ(from_file.frames[0].number, 1005);
    EXPECT_GE(from_file.frames.size(), from_server.frames.size());
}

}  // namespace
