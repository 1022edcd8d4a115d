// What was written before is never lost: a full disk leaves the earlier
// report whole and no partial picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// Exit status of a shell command line.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NothingLost, AFullDiskDuringQcLeavesTheEarlierReportAndNoPartialPicture) {
    test_support::Temp_Dir dir;
    const std::string json = dir.Write("qc.json", std::string("{\"earlier\": true}\n"));
    const std::string plots = dir.File("plots");
    // A file size limit of a few kilobytes stands for a full disk (EFBIG).
    const int status = Shell("trap '' XFSZ; ulimit -f 16; exec " + cli_run::Build_Dir() +
                             "/bin/ashtech qc --model z12 --json " + json + " --plots " + plots +
                             " " + Sample() + " > /dev/null 2> " + dir.File("err"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(cli_run::Read_File(dir.File("err")).find("cannot write"), std::string::npos)
        << cli_run::Read_File(dir.File("err"));
    EXPECT_EQ(cli_run::Read_File(json), "{\"earlier\": true}\n");
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name[0], '.') << "a temporary file left: " << e.path();
        if (e.path().extension() == ".svg") {
            const std::string svg = cli_run::Read_File(e.path().string());
            EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << e.path();
        }
    }
}

// A recording goes on at the end of its B file only when that file can take
// it; else the next session letter is used and the run says so.
TEST(NothingLost, ARecordingIsContinuedOnlyOntoAWholeFileOfTheSameReceiver) {
    const std::string z12 = Sample(), gg24 = cli_run::Source("examples/gg24_sample.bin");
    const struct {
        const char* what;
        std::string first;  // recorded first, as MUC1
        long cut;           // bytes taken off its B file's end
        std::string second;
        std::string why;
    } cases[] = {
        {"cut short", z12, 30, z12, "its last record is cut short"},
        {"another receiver", gg24, 0, z12, "it holds the session of another receiver"},
        {"a header only, cut", z12, 252990 - 50, z12, "its header is missing or cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        const std::string raw = dir.File("raw"), b = raw + "/BMUC1C07.360";
        const std::string model_of_first = c.first == z12 ? "z12" : "gg24";
        ASSERT_EQ(cli_run::Run("decode -q --model " + model_of_first + " --site MUC1 --record " +
                               raw + " " + c.first + " > /dev/null")
                      .status,
                  0);
        fs::resize_file(b, fs::file_size(b) - static_cast<uintmax_t>(c.cut));
        const std::string before = cli_run::Read_File(b);
        const auto second = cli_run::Run(
            "decode --model z12 --site MUC1 --record " + raw + " " + c.second + " > /dev/null",
            "continue");
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_TRUE(cli_run::Read_File(b) == before) << "the file is left as it was";
        EXPECT_NE(second.err.find(b + " is not continued (" + c.why + "): recording into " + raw +
                                  "/BMUC1D07.360"),
                  std::string::npos)
            << second.err;
        const auto back = cli_run::Run("decode -q --format jsonl " + raw + "/BMUC1D07.360", "back");
        EXPECT_EQ(back.status, 0) << back.err;
        size_t obs = 0;
        for (size_t at = back.out.find("\"type\":\"obs\""); at != std::string::npos;
             at = back.out.find("\"type\":\"obs\"", at + 1))
            ++obs;
        EXPECT_EQ(obs, 300u) << "every epoch of the second run can be read back";
    }
}

// A run that reads a FIFO held open by the test, so that it keeps its
// outputs open until the test lets it end.
class Held_Run {
  public:
    Held_Run(const test_support::Temp_Dir& dir, std::vector<std::string> args) {
        const std::string fifo = dir.File("held_stream");
        ::mkfifo(fifo.c_str(), 0600);
        writer_ = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        const std::string bytes = cli_run::Read_File(Sample()).substr(0, 60000);
        if (::write(writer_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            writer_ = -1;
        args.push_back(fifo);
        run_ = std::make_unique<cli_run::Child_Process>(cli_run::Build_Dir() + "/bin/ashtech", args,
                                                        std::vector<std::string>{},
                                                        dir.File("held_stdout"));
    }
    // The exit status once the stream has ended.
    int End() {
        ::close(writer_);
        return run_->Wait_Within(20);
    }

  private:
    int writer_ = -1;
    std::unique_ptr<cli_run::Child_Process> run_;
};

bool Appears(const std::string& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

// Whether a file whose name starts with prefix appears in folder.
bool Appears_Beside(const fs::path& folder, const std::string& prefix) {
    for (int i = 0; i < 500; ++i) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(NothingLost, TwoRunsWritingOneFileAtOnceNeverMixTheirRecords) {
    test_support::Temp_Dir dir;
    const std::string raw = dir.File("raw"), b = raw + "/BMUC1C07.360";
    {
        // Recording: the second run finds the pair in use and says so.
        Held_Run first(dir, {"decode", "-q", "--model", "z12", "-o", "/dev/null", "--site", "MUC1",
                             "--record", raw});
        ASSERT_TRUE(Appears(b));
        const auto second = cli_run::Run(
            "decode -q --model z12 -o /dev/null --record " + raw + " " + Sample(), "second");
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find("cannot write the recording file " + raw +
                                  "/EMUC1C07.360: another run is writing it"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(first.End(), 0);
    }
    const auto back = cli_run::Run("decode -q --format jsonl " + b, "back");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err.find("cut short"), std::string::npos) << back.err;
    {
        // -o: the file another run put in place meanwhile is not replaced.
        const std::string out = dir.File("out.jsonl");
        Held_Run first(dir, {"decode", "-q", "--format", "jsonl", "--model", "z12", "-o", out});
        ASSERT_TRUE(Appears_Beside(dir.Path(), ".out.jsonl."));
        const auto second =
            cli_run::Run("decode -q --format jsonl --model z12 -o " + out + " " + Sample());
        ASSERT_EQ(second.status, 0) << second.err;
        const std::string whole = cli_run::Read_File(out);
        EXPECT_EQ(first.End(), 1);
        EXPECT_TRUE(cli_run::Read_File(out) == whole) << "the other run's file stays";
    }
    {
        // RINEX: the file another run made meanwhile is not replaced.
        const std::string rinex = dir.File("rinex"), obs = rinex + "/muc13600.07o";
        Held_Run first(dir, {"rinex", "-q", "--model", "z12", "-o", rinex});
        ASSERT_TRUE(Appears(rinex) && Appears_Beside(rinex, ".muc1")) << "its file begun";
        const auto second = cli_run::Run("rinex -q --model z12 -o " + rinex + " " + Sample());
        ASSERT_EQ(second.status, 0) << second.err;
        const std::string whole = cli_run::Read_File(obs);
        EXPECT_EQ(first.End(), 1);
        EXPECT_TRUE(cli_run::Read_File(obs) == whole) << "the other run's file stays";
        for (const auto& e : fs::directory_iterator(rinex))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
}

}  // namespace
