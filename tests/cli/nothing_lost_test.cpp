// What was written before is never lost: a full disk leaves the earlier
// report whole and no partial picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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

}  // namespace
