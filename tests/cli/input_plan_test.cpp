// Every command resolves its inputs once: what cannot be read is said first
// and by name, every output is checked against every file the run reads (the
// siblings of a fileset too, through links), no data is no success, and the
// outputs of a batch are its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Sample() {
    return cli_run::Source("examples/z12_sample.bin");
}

// The sample recorded into dir/raw: BMUC1C07.360, EMUC1C07.360, ALM07.360.
std::string Record_Fileset(const test_support::Temp_Dir& dir) {
    // The folder is only named here; the decode run makes it and puts the three files into it.
    const std::string raw = dir.File("raw");
    const auto r = cli_run::Run(
        "decode -q --format jsonl --model z12 --record " + raw + " " + Sample() + " > /dev/null",
        "record");
    // EXPECT, as gtest's ASSERT macros return without a value and cannot stand in a function that
    // returns a string. A failed recording is reported here and the caller goes on.
    EXPECT_EQ(r.status, 0) << r.err;
    return raw;
}

// Standard output of a shell command line.
std::string Piped(const std::string& command) {
    // popen hands the command to the shell, so redirections such as "< file" and "2>&1" work in
    // it. The exit status is dropped, and a pipe that cannot be opened gives an empty string.
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        // Appends by count, not as a C string, so zero bytes in the output are kept. fread gives 0
        // at the end of the stream, which ends the loop.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Size of every file under dir, to see that nothing changed.
std::map<std::string, uintmax_t> Sizes(const std::string& dir) {
    // Keyed by full path, so two of these maps differ when a file was added, removed, emptied or
    // has grown. Folders are left out.
    std::map<std::string, uintmax_t> sizes;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) sizes[e.path().string()] = e.file_size();
    return sizes;
}

// Each case points one output at a file that the same run reads: named directly, through a link,
// as a sibling of the B file, or as a picture inside an output folder. The run must refuse with
// status 2, name the file it would have hit and leave the fileset as it was.
TEST(InputPlan, NoOutputOfAnyCommandOverwritesAFileTheRunReads) {
    test_support::Temp_Dir dir;
    const std::string raw = Record_Fileset(dir);
    const std::string b = raw + "/BMUC1C07.360", e = raw + "/EMUC1C07.360",
                      alm = raw + "/ALM07.360";
    // The output is given as this link while the message must name the E file itself, so comparing
    // the paths as typed would not be enough.
    fs::create_symlink(e, dir.File("link_to_e"));
    fs::create_directory(dir.File("pictures"));
    // An input that has the name of a picture in the folder given to --plots. The clash shows only
    // when the names written into that folder are known, as the command line gives just the
    // folder.
    const std::string svg_input = dir.Write("pictures/skyplot.svg", std::string("$PASHR"));
    // Covers the raw folder only; the picture case is judged by its status and message.
    const auto before = Sizes(raw);
    // input_named is the file the refusal must name, which need not be one on the command line:
    // "decode -o ALM07.360 BMUC1C07.360" names only the B file as input, yet the ALM file is read
    // along with it. The case with ">>" appends, because a plain ">" would empty the file before
    // the program starts.
    const struct {
        std::string args;
        std::string input_named;
    } cases[] = {
        {"qc --json " + b + " " + b, b},
        {"qc --json " + e + " " + b, e},
        {"qc --json " + dir.File("link_to_e") + " " + b, e},
        {"qc --model z12 --plots " + dir.File("pictures") + " " + svg_input, svg_input},
        {"qc " + b + " >> " + alm, alm},
        {"decode -o " + e + " " + b, e},
        {"decode -o " + alm + " " + b, alm},
        {"decode -o " + e + " " + raw, e},
        {"replay -o " + e + " " + b, e},
    };
    for (const auto& c : cases) {
        const auto r = cli_run::Run(c.args, "guard");
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("refusing"), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.input_named), std::string::npos) << c.args << "\n" << r.err;
        // Compared after every case, so that the first command to change a file is the one
        // reported.
        EXPECT_EQ(Sizes(raw), before) << c.args;
    }
}

// None of the commands gives --model, though raw streams need it. An unreadable input must be
// reported for what it is, and the user must not be sent looking for a model first.
TEST(InputPlan, WhatCannotBeReadIsSaidByNameBeforeAnyQuestionOfTheModel) {
    test_support::Temp_Dir dir;
    const std::string raw = Record_Fileset(dir);
    const std::string b = raw + "/BMUC1C07.360";
    // 40 bytes are less than the 90 of a B header, which gives the "40 of 90 bytes" in the
    // message.
    const std::string cut = dir.Write("BCUT_A07.360", cli_run::Read_File(b).substr(0, 40));
    const std::string empty_b = dir.Write("BEMPTA07.360", std::string());
    // 500 bytes are more than a whole header, so this file is refused for what it holds and not
    // for its length.
    const std::string garbage_b = dir.Write("BJUNKA07.360", std::string(500, '\x07'));
    // File gives a path without making anything there, so this one stays missing.
    const std::string missing = dir.File("BMUC1A07.357");
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"decode " + missing, "cannot read " + missing + ": No such file"},
        {"qc " + missing, "cannot read " + missing + ": No such file"},
        {"rinex " + missing, "cannot read " + missing + ": No such file"},
        {"replay " + missing, "cannot read " + missing + ": No such file"},
        {"decode -r " + dir.File("no_folder"), "cannot read " + dir.File("no_folder")},
        {"decode --batch " + dir.File("out") + " " + dir.File("no_folder"),
         "cannot read " + dir.File("no_folder")},
        {"decode " + empty_b, empty_b + ": named like a B file but empty"},
        {"qc " + empty_b, empty_b + ": named like a B file but empty"},
        {"decode " + garbage_b, garbage_b + ": named like a B file but holds neither"},
        {"qc " + cut, cut + ": the B header is cut short (40 of 90 bytes)"},
        {"decode " + cut, cut + ": the B header is cut short"},
    };
    for (const auto& c : cases) {
        const auto r = cli_run::Run(c.args, "unreadable");
        // Status 1 is an input that failed; status 2, in the other tests here, is a command that
        // was refused.
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        // The message must follow the program's name directly. The expected texts may stop early,
        // since only the beginning is looked for.
        EXPECT_NE(r.err.find("ashtech: " + c.message), std::string::npos) << c.args << "\n"
                                                                          << r.err;
        EXPECT_EQ(r.err.find("--model"), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST(InputPlan, NoReceiverDataIsNoSuccessInEveryCommand) {
    test_support::Temp_Dir dir;
    const std::string raw = Record_Fileset(dir);
    // The B header alone: a session without one epoch.
    const std::string header_only =
        dir.Write("BHEADA07.360", cli_run::Read_File(raw + "/BMUC1C07.360").substr(0, 90));
    // Every message of the sample with its checksum spoilt: the two bytes
    // before the CR LF that ends each one ("*XX" of a text message, the sum
    // of a binary one).
    std::string spoilt = cli_run::Read_File(Sample()).substr(0, 20000);
    // The search starts at 1 to pass over the marker that opens the file, which has no message
    // before it. With the next marker at 100, CR and LF are at 98 and 99 and the sum at 96 and 97.
    for (size_t at = spoilt.find("$PASHR", 1); at != std::string::npos;
         at = spoilt.find("$PASHR", at + 1)) {
        // XOR with a value that is not zero changes the byte whatever it was, and keeps the
        // length, so the positions of later markers stay right.
        spoilt[at - 3] ^= 0x11;
        spoilt[at - 4] ^= 0x11;
    }
    const std::string bad_sums = dir.Write("bad_sums.bin", spoilt);
    const struct {
        std::string args;
        std::string file;
    } cases[] = {
        {"qc " + header_only, header_only},
        {"qc --model z12 " + bad_sums, bad_sums},
        {"qc --model z12 /dev/null", "/dev/null"},
        {"decode -q --model z12 " + bad_sums, bad_sums},
        {"replay -q --model z12 " + bad_sums, bad_sums},
    };
    for (const auto& c : cases) {
        const auto r = cli_run::Run(c.args, "nodata");
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("no receiver data found in " + c.file), std::string::npos)
            << c.args << "\n"
            << r.err;
        // 1980-01-06 is where GPS time begins. It would turn up if a time of zero, from a session
        // without epochs, were printed as a date.
        EXPECT_EQ(r.out.find("1980-01-06"), std::string::npos) << c.args << "\n" << r.out;
    }
    // "-" is standard input for qc too.
    const std::string program = cli_run::Build_Dir() + "/bin/ashtech qc --model z12 - ";
    // The same bytes through a pipe and from a named file must give the same report.
    EXPECT_EQ(Piped(program + "< " + Sample()), cli_run::Run("qc --model z12 " + Sample()).out);
    // 2>&1 brings the error text into what Piped returns. Full equality shows that nothing else is
    // printed, and that the input is called "standard input" and not "-".
    EXPECT_EQ(Piped(program + "< /dev/null 2>&1"),
              "ashtech: no receiver data found in standard input\n");
}

// The shell opens and truncates the target of ">" before it starts the program, so the input is
// already empty when decode or qc looks at it. The run must say that, and not report a file
// without data.
TEST(InputPlan, StandardOutputThatTheShellEmptiedIsRefused) {
    test_support::Temp_Dir dir;
    const std::string copy = dir.File("copy.bin");
    // A copy, because the redirection destroys the file. The second command finds it already
    // empty, which makes no difference to the check.
    fs::copy_file(Sample(), copy);
    for (const char* command : {"decode --model z12", "qc --model z12"}) {
        const auto r = cli_run::Run(std::string(command) + " " + copy + " > " + copy, "emptied");
        EXPECT_EQ(r.status, 2) << command << "\n" << r.err;
        EXPECT_NE(r.err.find("the shell emptied"), std::string::npos) << r.err;
        EXPECT_EQ(fs::file_size(copy), 0u) << "nothing written into it";
    }
}

TEST(InputPlan, BatchOutputsAreOneFileEachAndTheTableSaysWhatIsOnDisk) {
    test_support::Temp_Dir dir;
    const std::string raw = Record_Fileset(dir);
    // Both days hold the same three file names, so the outputs stay apart only if the batch keeps
    // the day folders below the output folder.
    for (const char* day : {"day1", "day2"}) {
        fs::create_directories(dir.File(std::string("archive/") + day));
        for (const char* name : {"BMUC1C07.360", "EMUC1C07.360", "ALM07.360"})
            fs::copy_file(raw + "/" + name, dir.File(std::string("archive/") + day + "/" + name));
    }
    const std::string out = dir.File("out");
    const auto r = cli_run::Run("decode --format jsonl --batch " + out + " -r " +
                                    dir.File("archive/day1") + " " + dir.File("archive/day2"),
                                "batch_places");
    EXPECT_EQ(r.status, 0) << r.err;
    // The reference is the same fileset decoded alone to standard output; each batch file must
    // equal it byte for byte.
    const std::string decoded =
        cli_run::Run("decode -q --format jsonl " + raw + "/BMUC1C07.360").out;
    for (const char* day : {"day1", "day2"})
        EXPECT_TRUE(cli_run::Read_File(out + "/" + day + "/BMUC1C07.360.jsonl") == decoded) << day;
    // 600 epochs are the 300 of the sample, once for each day.
    EXPECT_NE(r.err.find("2 filesets, 0 failed, 600 epochs, 2 files written"), std::string::npos)
        << r.err;

    // One fileset given twice would be written twice into one place: refused first.
    const auto twice = cli_run::Run(
        "decode --batch " + dir.File("out2") + " " + raw + "/BMUC1C07.360 " + raw, "batch_clash");
    // The B file and the folder that holds it lead to the same fileset, so both would be written
    // to BMUC1C07.360.jsonl.
    EXPECT_EQ(twice.status, 2) << twice.err;
    EXPECT_NE(twice.err.find("would overwrite each other"), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find("BMUC1C07.360 all go to BMUC1C07.360"), std::string::npos)
        << twice.err;
    EXPECT_FALSE(fs::exists(dir.File("out2/BMUC1C07.360.jsonl")));

    // One fileset: "1 file written".
    const auto one = cli_run::Run("decode --batch " + dir.File("out3") + " " + raw, "batch_one");
    // The counts of one are in the singular, and the comma after "written" shows that the line
    // goes on.
    EXPECT_NE(one.err.find("1 fileset, 0 failed, 300 epochs, 1 file written, "), std::string::npos)
        << one.err;
}

TEST(InputPlan, BatchIntoAFolderItCannotWriteNamesTheFolderAndTheReason) {
    test_support::Temp_Dir dir;
    const std::string raw = Record_Fileset(dir);
    // A folder cannot be made below a plain file, not even by root, so this case runs for every
    // user.
    const std::string file = dir.Write("plain_file", std::string("x"));
    std::vector<std::pair<std::string, std::string>> cases = {
        {file + "/out", "cannot make the output folder " + file + "/out: Not a directory"}};
    // Root may write into a read-only folder.
    if (::geteuid() != 0) {
        fs::create_directory(dir.File("locked"));
        // Readable and searchable but not writable: the folder is found, and only making a file in
        // it fails.
        fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({dir.File("locked"),
                         "cannot write into " + dir.File("locked") + ": Permission denied"});
    }
    for (const auto& [folder, message] : cases) {
        const auto r = cli_run::Run("decode --batch " + folder + " " + raw, "unwritable");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("ashtech: " + message), std::string::npos) << r.err;
        // The word belongs to the summary of a batch, so its absence shows that no fileset was
        // started.
        EXPECT_EQ(r.err.find("fileset"), std::string::npos) << "refused before any runs";
    }
    // Entries of a folder can be deleted only with write permission on it, so that is given back.
    // Under root the folder was not made, hence the check.
    if (fs::exists(dir.File("locked"))) fs::permissions(dir.File("locked"), fs::perms::owner_all);
}

}  // namespace
