// ashtech serve against RTKLIB's str2str and plain sockets: what a client
// receives over NTRIP or TCP is, byte for byte, what `ashtech rtcm` writes
// for the same input; the caster answers a wrong password with 401 and an
// unknown mount point with its source table.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "cli_run.h"
#include "platform/net/socket.h"
#include "support/temp_dir.h"

namespace {

bool Have_Str2str() {
    return std::system("command -v str2str >/dev/null 2>&1") == 0;
}

int Free_Port() {
    platform::net::Socket s;
    std::string error;
    if (!s.Listen("127.0.0.1", 0, error)) return 0;
    return s.Local_Port();
}

std::string Program() {
    return cli_run::Build_Dir() + "/bin/ashtech";
}

// Waits (bounded) until the file holds `size` bytes, the other process
// having its own pace.
std::string Wait_For_Bytes(const std::string& path, size_t size) {
    std::string bytes;
    for (int i = 0; i < 100 && bytes.size() < size; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bytes = cli_run::Read_File(path);
    }
    return bytes;
}

// The answer's head to one request sent to the caster.
std::string Ask(int port, const std::string& request) {
    platform::net::Socket s;
    std::string error;
    if (!s.Connect("127.0.0.1", port, 5.0, error)) return "no connection: " + error;
    s.Send_All(request.data(), request.size(), 5.0);
    std::string answer;
    char buffer[4096];
    long n;
    while (answer.size() < 8192 && (n = s.Receive(buffer, sizeof buffer, 5.0)) > 0) {
        answer.append(buffer, static_cast<size_t>(n));
        if (answer.find("\r\n\r\n") != std::string::npos || answer.rfind("ICY", 0) == 0) break;
    }
    return answer;
}

TEST(Serve, Str2strReceivesWhatRtcmWrites) {
    if (!Have_Str2str())
        GTEST_SKIP() << "str2str not found: install Debian's rtklib (tools/setup.sh does) to "
                        "receive the stream with an independent client";
    test_support::Temp_Dir dir;
    const std::string sample = cli_run::Source("examples/gg24_sample.bin");
    const std::string ref = (dir.Path() / "ref.rtcm3").string();
    ASSERT_EQ(cli_run::Run("rtcm -q --model gg24 --msm 7 -o " + ref + " " + sample).status, 0);
    const std::string expected = cli_run::Read_File(ref);
    ASSERT_GT(expected.size(), 10000u);
    const std::string users = (dir.Path() / "users").string();
    std::ofstream(users) << "# users of the test caster\nrover:s3cret\n";
    struct Case {
        const char* name;
        const char* to;      // serve's output, %d the port
        const char* source;  // str2str's input, %d the port
    } cases[] = {
        {"ntrip", "ntrip://127.0.0.1:%d/BASE", "ntrip://rover:s3cret@127.0.0.1:%d/BASE#rtcm3"},
        {"tcp", "tcp://127.0.0.1:%d", "tcpcli://127.0.0.1:%d#rtcm3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = Free_Port();
        char to[128], source[128];
        std::snprintf(to, sizeof to, c.to, port);
        std::snprintf(source, sizeof source, c.source, port);
        const std::string got = (dir.Path() / (std::string(c.name) + ".rtcm3")).string();
        // The client joins before the first epoch, so it gets every byte.
        cli_run::Child_Process serve(
            Program(),
            {"serve", "--model", "gg24", "--msm", "7", sample, "--to", to, "--users", users,
             "--wait-for-clients", "1", "--wait-timeout", "10", "--client-queue", "100000"},
            {}, "/dev/null");
        ASSERT_TRUE(serve.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cli_run::Child_Process client("/usr/bin/str2str", {"-in", source, "-out", "file://" + got},
                                      {}, "/dev/null");
        EXPECT_EQ(serve.Wait(), 0);
        const std::string received = Wait_For_Bytes(got, expected.size());
        client.Signal(SIGTERM);
        client.Wait();
        EXPECT_EQ(received.size(), expected.size());
        EXPECT_TRUE(received == expected);
    }
}

TEST(Serve, FileOutputIsTheRtcmFileAndPeriodsNameTheirHour) {
    test_support::Temp_Dir dir;
    const std::string d = dir.Path().string();
    const std::string sample = cli_run::Source("examples/z12_sample.bin");
    ASSERT_EQ(cli_run::Run("rtcm -q --model z12 -o " + d + "/ref.rtcm3 " + sample).status, 0);
    ASSERT_EQ(cli_run::Run("serve --model z12 " + sample + " --to file:" + d + "/all.rtcm3").status,
              0);
    ASSERT_EQ(
        cli_run::Run("serve --model z12 " + sample + " --to file:" + d + "/hourly.rtcm3 --period 1")
            .status,
        0);
    const std::string expected = cli_run::Read_File(d + "/ref.rtcm3");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(cli_run::Read_File(d + "/all.rtcm3") == expected);
    // The sample's five minutes lie in the hour from 02:00 GPS time.
    EXPECT_TRUE(cli_run::Read_File(d + "/hourly_20071226_02.rtcm3") == expected);
}

TEST(Serve, CasterAnswersEachRequestAsNtripWants) {
    test_support::Temp_Dir dir;
    const std::string users = (dir.Path() / "users").string();
    std::ofstream(users) << "rover:s3cret\n";
    const int port = Free_Port();
    // Serves until the first client joins, then sends the sample at once.
    cli_run::Child_Process serve(
        Program(),
        {"serve", "--model", "z12", cli_run::Source("examples/z12_sample.bin"), "--to",
         "ntrip://127.0.0.1:" + std::to_string(port) + "/BASE", "--users", users,
         "--wait-for-clients", "1", "--wait-timeout", "20", "--client-queue", "100000"},
        {}, "/dev/null");
    ASSERT_TRUE(serve.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string good = "Authorization: Basic cm92ZXI6czNjcmV0\r\n";  // rover:s3cret
    const std::string bad = "Authorization: Basic cm92ZXI6czNjcmV1\r\n";   // rover:s3creu
    struct Row {
        std::string request, answer_starts;
    } rows[] = {
        {"GET /BASE HTTP/1.0\r\n" + bad + "\r\n", "HTTP/1.0 401 Unauthorized"},
        {"GET /BASE HTTP/1.0\r\n\r\n", "HTTP/1.0 401 Unauthorized"},
        {"GET /BASE HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n" + bad + "\r\n",
         "HTTP/1.1 401 Unauthorized"},
        {"GET /NONE HTTP/1.0\r\n\r\n", "SOURCETABLE 200 OK"},
        {"GET / HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n\r\n", "HTTP/1.1 200 OK"},
        {"BREW /BASE HTCPCP/1.0\r\n\r\n", "HTTP/1.0 400 Bad Request"},
        {"GET /BASE HTTP/1.0\r\nX: " + std::string(9000, 'x') + "\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        // The last one joins: the stream starts.
        {"GET /BASE HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n" + good + "\r\n",
         "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0"},
    };
    for (const Row& r : rows) {
        const std::string answer = Ask(port, r.request);
        EXPECT_EQ(answer.substr(0, r.answer_starts.size()), r.answer_starts)
            << r.request.substr(0, 60);
        if (r.answer_starts == "SOURCETABLE 200 OK") {
            EXPECT_NE(answer.find("STR;BASE;"), std::string::npos);
            EXPECT_NE(answer.find("ENDSOURCETABLE"), std::string::npos);
        }
        if (r.request.find(good) != std::string::npos) {
            EXPECT_NE(answer.find("Transfer-Encoding: chunked"), std::string::npos);
            EXPECT_EQ(answer.find("s3cret"), std::string::npos);
        }
    }
    EXPECT_EQ(serve.Wait(), 0);
}

}  // namespace
