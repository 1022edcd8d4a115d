// The program never destroys input and its exit status and messages tell the
// truth: outputs that are inputs are refused, failures name the file and
// the reason, a stop signal ends a decode with 128 + signal and leaves no
// half-written output.
#include <fcntl.h>
#include <gtest/gtest.h>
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

// Runs the built ashtech program as a separate process and judges it by what a user sees: exit
// status, standard error and the files left behind. Refused arguments must give status 2, a run
// that fails must give 1 and a good run 0. Most tests go through the shell with cli_run::Run, so
// an argument string can carry its own redirections. The signal tests use Child_Process instead,
// because the signal has to reach the program itself, and the standard input test builds its own
// pipeline, since Run ties standard input to /dev/null. Files a test makes go into its own
// Temp_Dir.
std::string Sample() {
    return cli_run::Source("examples/z12_sample.bin");
}

// The shell takes everything between single quotes literally, so spaces and dollar signs in a path
// do no harm. The text itself must hold no single quote, which would end the quoting.
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// Copies the Z-12 sample into dir under name.
std::string Copy_Of_Sample(const test_support::Temp_Dir& dir, const std::string& name) {
    std::string path = dir.File(name);
    // copy_file makes no folders, so a name with a folder in it, such as raw/BMUC1C07.360, needs
    // that folder created first.
    fs::copy_file(Sample(), path, fs::copy_options::overwrite_existing);
    return path;
}

TEST(CarefulTool, RefusesEveryOutputThatIsAnInputAndLeavesTheInputWhole) {
    test_support::Temp_Dir dir;
    const std::string input = Copy_Of_Sample(dir, "x.bin");
    fs::create_symlink(input, dir.File("link.bin"));
    fs::create_directory(dir.File("raw"));
    // The name is the one the recorder gives the B file of this sample, so recording into raw
    // while decoding this file would write onto the input.
    const std::string b_file = Copy_Of_Sample(dir, "raw/BMUC1C07.360");
    // Both files are copies of the same sample, so one size serves for both. A truncated input
    // would shrink and an appended one would grow.
    const auto size = fs::file_size(input);
    // Each case reaches the input by another way: its own name, a symbolic link, the replay
    // command, the shell's redirection and the recorder's file name. The redirection is >> because
    // a plain > would make the shell empty the input before the program starts and could refuse
    // anything.
    const struct {
        std::string args;
        // The path as it was given for input. In the link case the message has to name this file,
        // even though -o was given the link.
        std::string input_named;
    } cases[] = {
        {"decode --model z12 -o " + input + " " + input, input},
        {"decode --model z12 -o " + dir.File("link.bin") + " " + input, input},
        {"replay --model z12 -o " + input + " " + input, input},
        {"decode --model z12 " + input + " >> " + input, input},
        {"decode --model z12 --record " + dir.File("raw") + " " + b_file, b_file},
    };
    for (const auto& c : cases) {
        auto r = cli_run::Run(c.args, "same");
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("refusing"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.input_named), std::string::npos) << r.err;
        EXPECT_EQ(fs::file_size(input), size) << c.args;
        EXPECT_EQ(fs::file_size(b_file), size) << c.args;
    }
}

TEST(CarefulTool, FailuresExitWithOneAndOneLineNamingTheFileAndTheReason) {
    test_support::Temp_Dir dir;
    std::vector<unsigned char> noise(20000);
    // A fixed seed gives the same noise in every run, so a failure can be repeated. Unsigned
    // arithmetic wraps modulo 2^32, and the shift by 16 skips the low bits, which repeat quickly
    // in such a generator. The first state is 3554416254, shifted 54236, and its low byte 220 is
    // the first byte of the file.
    unsigned state = 12345;
    for (auto& b : noise)
        b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 16);
    const std::string random = dir.Write("random.bin", noise);
    const std::string empty = dir.Write("empty.bin", std::string());
    // The recorder's B file name taken by a directory: the file cannot be created.
    fs::create_directories(dir.File("raw/BMUC1C07.360"));
    // The device files bring about failures that are hard to get otherwise: /proc/self/mem opens
    // but fails when read from its start, and each write to /dev/full fails for lack of space.
    // /dev/null, an empty file, noise and an empty folder can all be read, so there the complaint
    // is about missing data and not about reading.
    const struct {
        std::string args;
        // Only the beginning of the message. Where the system's reason is not spelled out, the
        // text ends before it.
        std::string message;
    } cases[] = {
        {"decode -q --model z12 " + dir.Path().string(),
         "no receiver data found in " + dir.Path().string()},
        {"decode -q --model z12 /proc/self/mem", "cannot read /proc/self/mem: "},
        {"decode -q --model z12 /nonexistent/input.bin",
         "cannot read /nonexistent/input.bin: No such"},
        {"decode -q --model z12 /dev/null", "no receiver data found in /dev/null"},
        {"decode -q --model z12 " + empty, "no receiver data found in " + empty},
        {"decode -q --model z12 " + random, "no receiver data found in " + random},
        {"decode -q --model z12 -o /dev/full " + Sample(), "cannot write /dev/full: No space left"},
        {"decode -q --model z12 " + Sample() + " > /dev/full",
         "cannot write standard output: No space left"},
        {"decode -q --model z12 -o /nonexistent/out.jsonl " + Sample(),
         "cannot write /nonexistent/out.jsonl: No such"},
        {"decode -q --model z12 --record " + dir.File("raw") + " --raw-site MUC1 " + Sample(),
         "cannot write the recording file " + dir.File("raw") + "/BMUC1C07.360"},
        {"replay -q --model z12 " + Sample() + " /nonexistent/b.bin",
         "cannot read /nonexistent/b.bin"},
    };
    for (const auto& c : cases) {
        auto r = cli_run::Run(c.args, "fail");
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        // With the program's prefix joined to the message, the text counts only where it directly
        // follows "ashtech: ".
        EXPECT_NE(r.err.find("ashtech: " + c.message), std::string::npos) << c.args << "\n"
                                                                          << r.err;
    }
}

TEST(CarefulTool, BadOptionValuesAreUsageErrorsThatSayWhatIsWrong) {
    // The input x is a mere placeholder. A missing file would give status 1, so the 2 expected
    // here also shows that options are judged before the input is opened. The values sit just
    // outside what is allowed: weeks 0 and 10000 around 1 to 9999, and 4294967296, which is 2^32
    // and would turn into 0 if cut to 32 bits. A nan compares false with both limits, so a check
    // that only asks for too small or too large would let it pass.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"decode --model z12 --week-ref 2024-02-30 x", "--week-ref wants"},
        {"decode --model z12 --week-ref 2023-02-29 x", "--week-ref wants"},
        {"decode --model z12 --week-ref 4294967296 x", "--week-ref wants"},
        {"decode --model z12 --week-ref 0 x", "--week-ref wants"},
        {"decode --model z12 --week-ref 10000 x", "--week-ref wants"},
        {"decode --model z12 --from 2007-13-01 x", "--from wants a GPS time"},
        {"decode --model z12 --types obs,bogus x", "unknown record type 'bogus'"},
        {"decode --model z12 --sats G05,X99 x", "'X99' is no satellite"},
        {"decode --model z99 x", "unknown model 'z99'"},
        {"log --model z12 --serial /dev/ttyS0:fast", "bad speed 'fast'"},
        {"log --model z12 --serial /dev/ttyS0:115200 --receiver-interval nan",
         "--receiver-interval: wants 0.05 to 999"},
        {"log --model z12 --serial /dev/ttyS0:115200 --receiver-interval 0.01",
         "--receiver-interval: wants"},
        {"log --model z12 --serial /dev/ttyS0:115200 --receiver-interval 1000",
         "--receiver-interval: wants"},
        {"replay --model z12 x.bin@z99", "unknown model 'z99'"},
    };
    for (const auto& c : cases) {
        auto r = cli_run::Run(c.args, "option");
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    // Real dates and weeks at the ends of the range are taken.
    for (const char* ok : {"2024-02-29", "1", "9999", "1980-01-13"}) {
        // 1980-01-13 is the earliest date that works as a reference: it lies 7 days after the GPS
        // epoch of 1980-01-06 and so begins week 1.
        auto r = cli_run::Run(
            std::string("decode -q --model z12 --week-ref ") + ok + " " + Sample(), "week");
        EXPECT_EQ(r.status, 0) << ok << "\n" << r.err;
    }
}

TEST(CarefulTool, OutputAppearsUnderItsNameOnlyWhenTheRunSucceeds) {
    test_support::Temp_Dir dir;
    const std::string out = dir.Write("out.jsonl", "old\n");
    // A failed run leaves an existing file as it was, and no temporary file.
    auto failed = cli_run::Run("decode -q --model z12 -o " + out + " /dev/null", "keep");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(cli_run::Read_File(out), "old\n");
    auto ok = cli_run::Run("decode -q --model z12 -o " + out + " " + Sample(), "replace");
    ASSERT_EQ(ok.status, 0) << ok.err;
    // The file must hold byte for byte what the same decode prints on standard output.
    EXPECT_EQ(cli_run::Read_File(out), cli_run::Run("decode -q --model z12 " + Sample()).out);
    // The only entry left is out.jsonl, so a forgotten temporary file would make the count 2. Run
    // keeps its own error file in /tmp, outside this folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// The command reads a FIFO that stays open, so it is still running when the
// signal comes.
class Interrupted : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(Interrupted, ExitsWith128PlusTheSignalAndLeavesNoHalfWrittenOutput) {
    const auto [command, signal_number] = GetParam();
    test_support::Temp_Dir dir;
    const std::string fifo = dir.File("stream");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = dir.Write("out.jsonl", "old\n");
    // On Linux, opening a FIFO for reading and writing does not wait for a partner. Because this
    // descriptor stays open, the program never sees the end of its input and cannot finish before
    // the signal.
    int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // Enough for more than one write of the output (a quarter MiB each): what
    // the pipe holds now, the rest once the command reads.
    const std::string bytes = cli_run::Read_File(Sample()).substr(0, 120000);
    // Nobody reads the FIFO yet, so the first part has to fit into the pipe, which holds 65536
    // bytes by default on Linux. Writing all 120000 bytes here would block for good. The sample
    // must be longer than this part, or the size of the rest would wrap around.
    const size_t first = 60000;
    ASSERT_EQ(::write(writer, bytes.data(), first), static_cast<ssize_t>(first));
    cli_run::Child_Process run(cli_run::Build_Dir() + "/bin/ashtech",
                               {command, "-q", "--model", "z12", "-o", out, fifo}, {},
                               dir.File("stdout"));
    // Has to stop the test here: without a reader the next write would overfill the pipe and hang.
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(::write(writer, bytes.data() + first, bytes.size() - first),
              static_cast<ssize_t>(bytes.size() - first));
    // Until the decode has written some of its output beside the target.
    auto temporary_has_data = [&] {
        // The temporary file stands beside the target under the target's name with a leading dot
        // and a suffix. rfind with position 0 only tests whether the name starts that way. An
        // empty file does not count, since the signal should come when output is already half
        // written.
        for (const auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind(".out.jsonl.", 0) == 0 && e.file_size() > 0)
                return true;
        return false;
    };
    // Waits up to 500 times 10 ms, about five seconds, and goes on as soon as there is data.
    for (int i = 0; i < 500 && !temporary_has_data(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(temporary_has_data());
    run.Signal(signal_number);
    // Wait returns -1 for a child killed by a signal, so this value proves that the program caught
    // the signal and exited by itself: 130 for SIGINT (2) and 143 for SIGTERM (15).
    EXPECT_EQ(run.Wait(), 128 + signal_number);
    ::close(writer);
    EXPECT_EQ(cli_run::Read_File(out), "old\n");
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_NE(e.path().filename().string().rfind(".out.jsonl.", 0), 0u) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Combine(::testing::Values("decode", "replay"),
                                            ::testing::Values(SIGINT, SIGTERM)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants each to be unique, hence names like decode_SIGINT.
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == SIGINT ? "_SIGINT" : "_SIGTERM");
                         });

TEST(CarefulTool, DashReadsStandardInput) {
    auto from_file = cli_run::Run("decode -q --format jsonl --model z12 " + Sample(), "file");
    // The shell reports the status of the last command in a pipeline, so pclose below gives the
    // status of ashtech and not that of cat.
    std::string command = "cat " + Quoted(Sample()) + " | " + cli_run::Build_Dir() +
                          "/bin/ashtech decode -q --format jsonl --model z12 -";
    std::string from_stdin;
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) from_stdin.append(buffer, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(from_stdin, from_file.out);
    // Two empty outputs would be equal as well, so the size shows that something was really
    // decoded.
    EXPECT_GT(from_stdin.size(), 100000u);
}

TEST(CarefulTool, RecordingIntoAFolderWithTheSameFilesSaysOnceWhichAreContinued) {
    test_support::Temp_Dir dir;
    const std::string args = "decode --format jsonl --model z12 --record " + dir.File("raw") + " " +
                             Sample() + " > /dev/null";
    auto first = cli_run::Run(args, "record1");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("continuing"), std::string::npos) << first.err;
    auto second = cli_run::Run(args, "record2");
    ASSERT_EQ(second.status, 0) << second.err;
    for (const char* kind : {"/B", "/E"}) {
        // Only the start of the file name is given, so the rest of it does not matter. A second B
        // or E file would count as a repetition, so the test relies on the sample giving one of
        // each.
        auto at = second.err.find("continuing " + dir.File("raw") + kind);
        EXPECT_NE(at, std::string::npos) << second.err;
        // When the first search found nothing, at + 1 wraps to 0 and this search finds nothing
        // either; the check above has then already failed.
        EXPECT_EQ(second.err.find("continuing " + dir.File("raw") + kind, at + 1),
                  std::string::npos)
            << "said once";
    }
}

TEST(CarefulTool, WrongModelSaysWhichModelTheDataLookLike) {
    // The hint lists every model that fits. The Z-12 sample passes for z12 or nd2200, so both are
    // expected there.
    const struct {
        std::string args;
        std::string hint;
    } cases[] = {
        {"--model z12 " + cli_run::Source("examples/gg24_sample.bin"), "--model gg24, not z12"},
        {"--model gg24 " + Sample(), "--model z12 or nd2200, not gg24"},
    };
    for (const auto& c : cases) {
        auto r = cli_run::Run("decode -q " + c.args, "model");
        EXPECT_NE(r.err.find("the data look like"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    }
    // The counterpart: with the right model the hint must stay away.
    auto right = cli_run::Run("decode -q --model z12 " + Sample(), "right");
    EXPECT_EQ(right.err.find("look like"), std::string::npos) << right.err;
}

}  // namespace
