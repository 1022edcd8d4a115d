// One way to say each thing: option values outside their range, control
// characters and over-long texts, options that cannot go together, the old
// spellings of renamed options, one time window for every output, and the
// help of every command.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the sample of one model; the tests that do not care which receiver it is take the z12.
std::string Sample(const std::string& model = "z12") {
    return cli_run::Source("examples/" + model + "_sample.bin");
}

// The header lines of a RINEX observation file that carry label.
std::string Header_Line(const std::string& path, const std::string& label) {
    // Returns the whole line, label included, so callers cut out the columns they want. The label
    // only has to begin at column 61, and a file that cannot be opened gives an empty string just
    // as a missing label does.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 60 && line.substr(60).rfind(label, 0) == 0) return line;
    return "";
}

// Returns the first file whose extension ends in "o", in no fixed order, so it is meant for a
// folder with one observation file.
std::string Obs_File(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension().string().back() == 'o') return e.path().string();
    return "";
}

// Every command here must end with status 2 and a message that names the option and what it
// accepts. Values such as nan and inf are among them because they parse as numbers and have to be
// caught by the range check.
TEST(OptionWords, RefusedValuesNameTheOptionAndItsRangeInWords) {
    test_support::Temp_Dir dir;
    // Input and output together, for the rinex cases. The folder "r" is not made beforehand, so
    // its absence after the loop shows that no refused run got as far as writing.
    const std::string in = Sample() + " -o " + dir.File("r");
    // The printf cases use the shell to put a real line feed or carriage return into the value.
    // The window cases mix both time forms: 268200 seconds into GPS week 1459 are three days and
    // 9000 seconds, which is 2007-12-26 02:30. The first window therefore begins and ends at the
    // same moment and is empty, and the second begins a minute after its end.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"rinex --model z12 --rinex-interval 1e16 " + in,
         "--rinex-interval: wants 0.05 to 86400 seconds, not '1e16'"},
        {"rinex --model z12 --rinex-interval nan " + in, "--rinex-interval: wants 0.05 to 86400"},
        {"rinex --model z12 --rinex-interval 0 " + in, "--rinex-interval: wants 0.05 to 86400"},
        {"rinex --model z12 --position nan,0,0 " + in,
         "--position wants X,Y,Z in metres, each a "
         "finite number"},
        {"rinex --model z12 --position 1e300,0,0 " + in, "--position wants X,Y,Z"},
        {"rinex --model z12 --antenna-height inf " + in,
         "--antenna-height: wants -1000 to 1000 metres, not 'inf'"},
        {"rinex --model z12 --rinex-period 25 " + in, "--rinex-period wants 1 to 24 hours"},
        {"rinex --model z12 --observer \"$(printf 'A\\nB')\" " + in,
         "--observer: wants printable text without control characters"},
        {"rinex --model z12 --agency \"$(printf 'TU\\rM')\" " + in, "--agency: wants printable"},
        {"rinex --model z12 --rinex-site ABCDE " + in, "--rinex-site: wants 1 to 4 characters"},
        {"rinex --model z12 --rinex-site ../x " + in, "--rinex-site: wants letters, digits"},
        {"rinex --model z12 --rinex-site a/b " + in, "--rinex-site: wants letters, digits"},
        {"rinex --model z12 --country D/U " + in, "--country: wants three letters"},
        {"qc --model z12 --mask nan " + Sample(), "--mask: wants 0 to 90 degrees, not 'nan'"},
        {"qc --model z12 --position 0,nan,0 " + Sample(), "--position wants X,Y,Z"},
        {"decode --model z12 --record " + dir.File("raw") + " --raw-period 0 " + Sample(),
         "--raw-period: wants 1 to 24 hours"},
        {"decode --model z12 --record " + dir.File("raw") + " --raw-site 'A B' " + Sample(),
         "--raw-site: wants letters"},
        {"log --model z12 --serial /dev/ttyS0 --receiver-interval 1e16",
         "--receiver-interval: wants 0.05 to 999 seconds"},
        {"log --model z12 --serial /dev/ttyS0 --mask 91", "--mask: wants 0 to 90 degrees"},
        {"log --model z12 --serial /dev/ttyS0 --start-timeout nan",
         "--start-timeout: wants 0.1 to 3600 seconds"},
        // Every time option takes both forms; an empty window is refused.
        {"decode --model z12 --from 1459:268200 --to 2007-12-26T02:30 " + Sample(),
         "--from 1459:268200 is not before --to 2007-12-26T02:30"},
        {"rinex --model z12 --from 2007-12-26T02:31 --to 1459:268200 " + in, "is not before --to"},
        // What a run cannot honour.
        {"decode --batch " + dir.File("b") + " -o " + dir.File("x.jsonl") + " " + Sample(),
         "cannot also honour -o/--output"},
        {"decode --batch " + dir.File("b") + " --rinex " + dir.File("r") + " " + Sample(),
         "cannot also honour --rinex"},
        {"decode --model z12 --from 1459:268200 --record " + dir.File("raw") + " " + Sample(),
         "--record writes every epoch it receives and cannot honour --from/--to"},
        // An unknown option is named before anything that is missing.
        {"decode --bogus", "ashtech: decode: unknown option --bogus"},
        {"rinex -rx " + Sample(), "ashtech: rinex: unknown option -x"},
        // The parser's own errors carry the program's name.
        {"decode", "ashtech: no input given: name a FILE or DIR (files is required)"},
        {"rinex --rinex-version 4 " + in, "ashtech: --rinex-version: "},
    };
    for (const auto& c : cases) {
        const auto r = cli_run::Run(c.args, "words");
        // Status 2 is a command line that was refused, before any input was decoded or any line
        // opened.
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // A range without an upper end must not be printed with the largest double, 1.79769e+308,
        // as its limit.
        EXPECT_EQ(r.err.find("e+308"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.File("r"))) << "a refused run wrote nothing";
    // Negative numbers are values, not unknown options.
    const auto negative = cli_run::Run(
        "rinex -q --model z12 --antenna-height -0.5 --position "
        "-4177179.4,855020.8,4728322.5 " +
            in,
        "negative");
    // Both values begin with a minus sign, as an option does, and must still be taken as the
    // values of the options before them.
    EXPECT_EQ(negative.status, 0) << negative.err;
}

// The name has 27 characters and its field 20, so "r-Smith" is dropped. The run goes on, as a text
// that is too long is no reason to refuse it, but the note shows what was kept.
TEST(OptionWords, LongHeaderTextsAreCutToTheirFieldWithANote) {
    test_support::Temp_Dir dir;
    const auto r = cli_run::Run("rinex --model z12 --observer 'Anna Beatrix Surveyor-Smith' -o " +
                                    dir.Path().string() + " " + Sample(),
                                "cut");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cut to the 20 characters of its field: 'Anna Beatrix Surveyo'"),
              std::string::npos)
        << r.err;
    // The first 20 columns are the observer and the rest of the value is the agency, so a name
    // that was not cut would run into the next field.
    EXPECT_EQ(Header_Line(Obs_File(dir.Path()), "OBSERVER / AGENCY").substr(0, 20),
              "Anna Beatrix Surveyo");
}

// The old spellings work as the new names do, each with a note.
TEST(OptionWords, OldSpellingsWorkWithANote) {
    // The old and new arguments must lead to the same files. The note is one of those the old
    // spelling gives, not the full list. "--period=2" also covers the form with an equals sign,
    // and the same old word becomes --rinex-period in one command and --raw-period in the other.
    const struct {
        std::string old_args, new_args, note;
    } cases[] = {
        {"rinex --model z12 --period 1 --interval 30 --site ABCD",
         "rinex --model z12 --rinex-period 1 --rinex-interval 30 --rinex-site ABCD",
         "rinex --interval is now --rinex-interval"},
        {"decode -q --model z12 --record DIR --site ABCD --period=2",
         "decode -q --model z12 --record DIR --raw-site ABCD --raw-period=2",
         "decode --period is now --raw-period"},
    };
    for (const auto& c : cases) {
        // Index 0 is the run with the old spelling, index 1 the run with the new one.
        std::set<std::string> names[2];
        std::string err[2];
        for (int i = 0; i < 2; ++i) {
            // A fresh folder for each run, so that the files of the first cannot be counted for
            // the second.
            test_support::Temp_Dir dir;
            std::string args = i == 0 ? c.old_args : c.new_args;
            // DIR stands for the folder in the commands that record. A command without it gets the
            // folder through -o instead.
            if (const auto at = args.find("DIR"); at != std::string::npos)
                args.replace(at, 3, dir.Path().string());
            else
                args += " -o " + dir.Path().string();
            const auto r = cli_run::Run(args + " " + Sample() + " > /dev/null", "old");
            ASSERT_EQ(r.status, 0) << args << "\n" << r.err;
            err[i] = r.err;
            for (const auto& e : fs::directory_iterator(dir.Path()))
                names[i].insert(e.path().filename().string());
        }
        // Site and period both show in the file names, so equal sets mean that the old options
        // were obeyed and not just accepted.
        EXPECT_EQ(names[0], names[1]) << c.old_args;
        EXPECT_NE(err[0].find("ashtech: note: " + c.note), std::string::npos) << err[0];
        // The new spelling must not be commented on, or the note would lose its meaning.
        EXPECT_EQ(err[1].find("note:"), std::string::npos) << err[1];
    }
}

// --from/--to: one window, [from, to), for the records and the RINEX files.
TEST(OptionWords, OneTimeWindowForEveryOutput) {
    // The start is given as a date and the end as week and seconds: 268260 is 02:31:00 on the same
    // day. With one epoch a second, [02:30:00, 02:31:00) holds 60 epochs, the last at 02:30:59,
    // and the RINEX header and the JSON lines must agree on that.
    test_support::Temp_Dir dir;
    const auto r = cli_run::Run(
        "decode -q --model z12 --types obs --from 2007-12-26T02:30 --to "
        "1459:268260 --rinex " +
            dir.Path().string() + " " + Sample(),
        "window");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string obs = Obs_File(dir.Path());
    EXPECT_NE(Header_Line(obs, "TIME OF FIRST OBS").find("2007    12    26     2    30    0.0"),
              std::string::npos);
    EXPECT_NE(Header_Line(obs, "TIME OF LAST OBS").find("2    30   59.0"), std::string::npos);
    // The JSON lines hold the same 60 epochs: 02:30:00 to 02:30:59.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 60) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("\"date\":\"2007-12-26T02:30:00.000Z\""), std::string::npos);
    // The end itself is outside the window. If it were included, two windows that follow each
    // other would both hold the epoch at 02:31:00.
    EXPECT_EQ(r.out.find("\"date\":\"2007-12-26T02:31:00.000Z\""), std::string::npos);

    // A batch decodes every fileset with the same record options.
    const std::string raw = dir.File("raw"), out = dir.File("out");
    // The batch needs a fileset on disk, so the sample is recorded first, without a window, since
    // --record refuses one.
    ASSERT_EQ(
        cli_run::Run("decode -q --model z12 --record " + raw + " " + Sample() + " > /dev/null",
                     "window_record")
            .status,
        0);
    const auto batch = cli_run::Run(
        "decode -q --batch " + out + " --types pos --from 1459:268300 " + raw + "/BMUC1C07.360",
        "window_batch");
    ASSERT_EQ(batch.status, 0) << batch.err;
    // A batch names its output after the B file, with .jsonl added.
    const std::string lines = cli_run::Read_File(out + "/BMUC1C07.360.jsonl");
    // Without --to the window runs to the end of the data: 268349 - 268300 + 1 = 50.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 50);  // positions 268300 to 268349
    // --types has to reach the batch as well; otherwise the observations would be in the file too.
    EXPECT_EQ(lines.find("\"type\":\"obs\""), std::string::npos);
}

// Looks for single phrases and not for the whole text, so the wording of the help can change while
// commands, options and the kind of value they take must stay.
TEST(OptionWords, HelpNamesEveryCommandAndWhatEachOptionTakes) {
    const auto top = cli_run::Run("--help", "help");
    EXPECT_EQ(top.status, 0);
    for (const char* command : {"(decode)", "(log)", "(replay)", "(rinex)", "(qc)", "Exit status"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command << "\n" << top.out;
    // The short and the long form must print the same, whatever the version is.
    EXPECT_EQ(cli_run::Run("-V").out, cli_run::Run("--version").out);
    const auto help = cli_run::Run("help rinex", "help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"-o,--output DIR", "files FILE|DIR", "--model MODEL", "--from TIME", "--position X,Y,Z"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    // Help on an unknown command is a mistake in the command line and ends with 2, as other such
    // mistakes do.
    EXPECT_EQ(cli_run::Run("help nonsense", "help").status, 2);
    const auto decode = cli_run::Run("help decode", "help");
    for (const char* option : {"--record DIR", "-o,--output FILE", "--rinex DIR", "--batch DIR"})
        EXPECT_NE(decode.out.find(option), std::string::npos) << option << "\n" << decode.out;
}

}  // namespace

namespace {

// The receiver emulator, which stands in for a receiver, takes the program's
// model names.
TEST(OptionWords, TheEmulatorTakesTheProgramsModelNames) {
    const std::string emulator = cli_run::Build_Dir() + "/bin/receiver-emulator";
    // --help makes the emulator end at once instead of waiting for a connection, so the loop tests
    // only whether the name is accepted.
    for (const char* model : {"z12", "uz12", "zfx", "sca12", "gg24", "z18", "nd2200", "nd2204"}) {
        const std::string command = emulator + " --model " + model + " --help > /dev/null 2>&1";
        // std::system returns a wait status, not the exit status, which WEXITSTATUS takes out of
        // it.
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << model;
    }
    // popen reads standard output only, so the error text is sent there with 2>&1.
    const std::string refused = emulator + " --model ndv2200 2>&1";
    std::FILE* p = ::popen(refused.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // Filled with zeros and read one byte short of its size, so the text always ends in a zero and
    // can be printed in the failure message.
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, p);
    // pclose waits for the emulator and returns its wait status, so it has to come after the
    // reading.
    EXPECT_EQ(WEXITSTATUS(::pclose(p)), 2);
    EXPECT_NE(std::string(text, n).find("receiver-emulator: --model: wants one of z12"),
              std::string::npos)
        << text;
}

}  // namespace

namespace {

// A loopback port that nothing listens on: bound, then closed again.
int Closed_Port() {
    // The kernel picks the port, so no fixed number can clash with a service on the machine that
    // runs the test.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeros matter: port 0 in bind asks for any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    // bind does not say which port was chosen; getsockname writes it into address.
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(fd);
    // The port is stored in network byte order and is turned into the host's before it is printed
    // as a number.
    return ntohs(address.sin_port);
}

// Both kinds of line are tried, a TCP port and a serial device. A failed open ends the run with
// status 1 and the system's own reason.
TEST(OptionWords, ALineThatCannotBeOpenedIsOneLineWithTheReason) {
    const std::string port = std::to_string(Closed_Port());
    const auto tcp = cli_run::Run("log --model z12 --tcp 127.0.0.1:" + port, "closed");
    EXPECT_EQ(tcp.status, 1);
    // Compared in full, so a second line, a usage text or a missing line end would fail the test.
    EXPECT_EQ(tcp.err, "ashtech: cannot open 127.0.0.1:" + port + ": Connection refused\n");
    const auto serial = cli_run::Run("log --model z12 --serial /nonexistent/tty", "closed");
    EXPECT_EQ(serial.status, 1);
    EXPECT_EQ(serial.err, "ashtech: cannot open /nonexistent/tty: No such file or directory\n");
}

}  // namespace

namespace {

// One receiver name in every output: the quality report says what the
// RINEX header says.
TEST(OptionWords, TheReceiverHasOneNameInEveryOutput) {
    // Two models, so that a name fixed in one of the outputs would be noticed.
    for (const char* model : {"z12", "gg24"}) {
        test_support::Temp_Dir dir;
        const auto rinex = cli_run::Run(std::string("rinex -q --model ") + model + " -o " +
                                            dir.Path().string() + " " + Sample(model),
                                        "name");
        ASSERT_EQ(rinex.status, 0) << rinex.err;
        // Columns 21 to 40 of the line are the receiver type, filled up with spaces.
        std::string type = Header_Line(Obs_File(dir.Path()), "REC # / TYPE / VERS").substr(20, 20);
        // Takes off the padding. For a field of spaces only, find_last_not_of gives npos, npos + 1
        // wraps to 0 and the whole text is erased.
        type.erase(type.find_last_not_of(' ') + 1);
        const auto qc =
            cli_run::Run(std::string("qc --model ") + model + " " + Sample(model), "name");
        ASSERT_EQ(qc.status, 0) << qc.err;
        // The report puts the name after "Receiver" and eight spaces, 16 characters in all.
        const auto at = qc.out.find("Receiver        " + type);
        ASSERT_NE(at, std::string::npos) << type << "\n" << qc.out;
        // The character right after the name: for "ASHTECH Z-XII3", 14 long, it is at + 30. It
        // must be a space or a line end, or the report would hold a longer name that only begins
        // like the one in the header.
        const char after = qc.out[at + 16 + type.size()];
        EXPECT_TRUE(after == '\n' || after == ' ') << qc.out;  // then the board, if any
    }
}

}  // namespace

namespace {

// qc takes -r, -q, --code and --clock-steps as decode and rinex do.
TEST(OptionWords, QcTakesTheOptionsOfDecodeAndRinex) {
    // Three things in turn: -r finds a fileset deeper down, -q with --json prints nothing, and
    // --code and --clock-steps reach the figures.
    test_support::Temp_Dir dir;
    // None of these folders exists yet; the recording has to make the whole path.
    const fs::path deep = dir.Path() / "archive" / "2007" / "360";
    const auto recorded = cli_run::Run(
        "decode -q --model z12 --record " + deep.string() + " " + Sample() + " > /dev/null",
        "qc_record");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string archive = (dir.Path() / "archive").string();
    // Without -r only the named folder itself is searched, and it holds nothing but the folder
    // 2007.
    EXPECT_NE(cli_run::Run("qc " + archive, "qc_flat").status, 0) << "the fileset is two below";
    const auto recursive = cli_run::Run("qc -r " + archive, "qc_r");
    EXPECT_EQ(recursive.status, 0) << recursive.err;
    EXPECT_NE(recursive.out.find("SUM "), std::string::npos) << recursive.out;

    // Here raw is a JSON report made from unsmoothed codes, not a folder of recorded files.
    const std::string smoothed = dir.File("smoothed.json"), raw = dir.File("raw.json");
    const auto quiet =
        cli_run::Run("qc -q --model z12 --json " + smoothed + " " + Sample(), "qc_q");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "") << "-q with --json: no text report";
    const auto raw_code = cli_run::Run(
        "qc -q --model z12 --code raw --clock-steps keep --json " + raw + " " + Sample(), "qc_raw");
    EXPECT_EQ(raw_code.status, 0) << raw_code.err;
    // Equal reports would mean that qc accepted the two options and did not use them.
    EXPECT_NE(cli_run::Read_File(smoothed), cli_run::Read_File(raw))
        << "unsmoothed codes give other multipath figures";
    // An unknown word for --code is refused with 2 and not replaced by a default.
    EXPECT_EQ(cli_run::Run("qc --model z12 --code bogus " + Sample(), "qc_bad").status, 2);
}

}  // namespace
