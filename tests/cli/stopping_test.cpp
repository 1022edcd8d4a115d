// Nothing hangs and every stop is clean: a FIFO is opened once (its writer
// lives) and a command waiting for its writer still stops on a signal; qc
// stops like decode without half-written figures; a batch ends with 128 +
// the signal after its children; SIGHUP leaves no temporary file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/child_process.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Sample() {
    return cli_run::Source("examples/z12_sample.bin");
}

std::string Program() {
    return cli_run::Build_Dir() + "/bin/ashtech";
}

// Whether process pid holds path open (Linux /proc), within about 5 seconds.
bool Opened_By(pid_t pid, const std::string& path) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 500; ++i) {
        std::error_code ec;
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec))
            if (fs::read_symlink(it->path(), ec) == fs::path(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// No hidden temporary file (".NAME.XXXXXX") left in dir.
void Expect_No_Temporary_File(const std::string& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST(Stopping, AFifoIsReadOnceAndItsWriterLives) {
    test_support::Temp_Dir dir;
    const std::string fifo = dir.File("stream");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string status = dir.File("writer_status");
    cli_run::Child_Process writer(
        "/bin/sh", {"-c", "cat '" + Sample() + "' > '" + fifo + "'; echo $? > '" + status + "'"},
        {});
    cli_run::Child_Process decode(Program(),
                                  {"decode", "-q", "--format", "jsonl", "--model", "z12", fifo}, {},
                                  dir.File("out.jsonl"));
    EXPECT_EQ(decode.Wait_Within(20), 0);
    EXPECT_EQ(writer.Wait_Within(5), 0);
    EXPECT_EQ(cli_run::Read_File(status), "0\n") << "the writer ended well (no SIGPIPE)";
    EXPECT_TRUE(cli_run::Read_File(dir.File("out.jsonl")) ==
                cli_run::Run("decode -q --format jsonl --model z12 " + Sample()).out);
}

// Every command that reads inputs, waiting on a FIFO that no one writes, or
// on one that stays open: a stop signal ends it at once with 128 + signal,
// and no output is left under its name or beside it.
TEST(Stopping, EveryReadingCommandStopsOnASignalWhileItWaits) {
    const struct {
        std::vector<std::string> args;  // the FIFO and the output are added
        bool writer_present;
        int signal_number;
    } cases[] = {
        {{"decode", "-q", "--model", "z12", "-o"}, false, SIGTERM},
        {{"replay", "-q", "--model", "z12", "-o"}, false, SIGINT},
        {{"rinex", "-q", "--model", "z12", "-o"}, false, SIGTERM},
        {{"qc", "--model", "z12", "--json"}, false, SIGINT},
        {{"qc", "--model", "z12", "--json"}, true, SIGTERM},
        {{"qc", "--model", "z12", "--plots"}, true, SIGINT},
        {{"decode", "-q", "--model", "z12", "-o"}, true, SIGHUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back() + " signal " +
                     std::to_string(c.signal_number));
        test_support::Temp_Dir dir;
        const std::string fifo = dir.File("stream");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        int writer = -1;
        if (c.writer_present) {
            writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            const std::string bytes = cli_run::Read_File(Sample()).substr(0, 60000);
            ASSERT_EQ(::write(writer, bytes.data(), bytes.size()),
                      static_cast<ssize_t>(bytes.size()));
        }
        fs::create_directory(dir.File("out"));
        const std::string output = c.args[0] == "rinex" || c.args.back() == "--plots"
                                       ? dir.File("out")
                                       : dir.File("out/result");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {output, fifo});
        cli_run::Child_Process run(Program(), args, {}, dir.File("stdout"));
        ASSERT_TRUE(Opened_By(run.Pid(), fifo));
        run.Signal(c.signal_number);
        EXPECT_EQ(run.Wait_Within(5), 128 + c.signal_number);
        if (writer >= 0) ::close(writer);
        EXPECT_TRUE(fs::is_empty(dir.File("out"))) << "nothing written from part of the input";
    }
}

TEST(Stopping, ABatchStoppedBySignalEndsWith128PlusItAfterItsChildren) {
    test_support::Temp_Dir dir;
    const std::string raw = dir.File("raw");
    ASSERT_EQ(cli_run::Run("decode -q --format jsonl --model z12 --record " + raw + " " + Sample() +
                           " > /dev/null")
                  .status,
              0);
    constexpr int SESSIONS = 24;
    fs::create_directory(dir.File("archive"));
    for (int i = 0; i < SESSIONS; ++i)
        fs::copy_file(
            raw + "/BMUC1C07.360",
            dir.File("archive/BMUC1" + std::string(1, static_cast<char>('A' + i)) + "07.360"));
    const std::string out = dir.File("out");
    cli_run::Child_Process batch(
        Program(), {"decode", "-q", "--batch", out, "--jobs", "1", dir.File("archive")}, {},
        dir.File("stdout"));
    // Until the first fileset's output is there.
    for (int i = 0; i < 500 && !fs::exists(out + "/BMUC1A07.360.jsonl"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    batch.Signal(SIGTERM);
    EXPECT_EQ(batch.Wait_Within(10), 128 + SIGTERM);
    size_t outputs = 0;
    for (const auto& e : fs::directory_iterator(out)) outputs += e.path().extension() == ".jsonl";
    EXPECT_LT(outputs, static_cast<size_t>(SESSIONS)) << "the batch stopped";
    Expect_No_Temporary_File(out);
}

// A receiver behind a network bridge that takes the connection and never
// answers: log waits for the first reply, and a stop signal ends the wait.
TEST(Stopping, LogWaitingForTheFirstReplyStopsOnASignal) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    for (int signal_number : {SIGINT, SIGTERM}) {
        test_support::Temp_Dir dir;
        cli_run::Child_Process log(Program(),
                                   {"log", "-q", "--tcp", "127.0.0.1:" + port, "--model", "z12",
                                    "--start-timeout", "3600"},
                                   {}, dir.File("stdout"));
        pollfd waiting{listener, POLLIN, 0};
        ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "log connects";
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the wait
        log.Signal(signal_number);
        EXPECT_EQ(log.Wait_Within(5), 128 + signal_number);
        ::close(connection);
    }
    ::close(listener);
    // The wait is bounded: a number of seconds in the stated range.
    for (const char* timeout : {"nan", "inf", "1e300", "0", "-1", "3601"}) {
        const auto r = cli_run::Run(
            std::string("log --tcp 127.0.0.1:1 --model z12 --start-timeout ") + timeout, "timeout");
        EXPECT_EQ(r.status, 2) << timeout << "\n" << r.err;
        EXPECT_NE(r.err.find("--start-timeout"), std::string::npos) << timeout << "\n" << r.err;
    }
}

}  // namespace
