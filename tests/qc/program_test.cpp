// ashtech qc, the program: the impaired session from a file through the
// loaded module gives the same figures as the library fed directly, and its
// outputs land where the options say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "impaired_session.h"
#include "qc/json_report.h"
#include "qc/text_summary.h"
#include "run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Without the environment variable the path is relative to the working directory, so the tests
// find the program only when run from the build directory; otherwise they skip.
std::string Program() {
    const char* build = std::getenv("ASHTECH_BUILD_DIR");
    return (fs::path(build ? build : ".") / "bin" / "ashtech").string();
}

// Runs the built program on the standard plan's bytes and compares it twice: with the library's
// report of the same plan, and with the sky and the plan themselves, which would also expose an
// error that program and library share.
TEST(Qc_Program, SameFiguresAsTheLibraryAndEveryOutput) {
    if (!fs::exists(Program())) GTEST_SKIP() << "the program is not built: " << Program();
    test_support::Temp_Dir dir;
    const auto plan = qc_test::Standard_Plan();
    const std::string input = dir.Write("session.bin", impairments::Z12_Session(plan));
    const auto sky = impairments::Sky_Of(plan);
    // to_string keeps six decimals, so the program gets the position rounded to a micrometre while
    // the library gets the full doubles. The JSON comparison below is therefore limited to
    // satellites and observations, leaving out the position section.
    const std::string position = std::to_string(sky.Receiver().x) + "," +
                                 std::to_string(sky.Receiver().y) + "," +
                                 std::to_string(sky.Receiver().z);
    const fs::path out = dir.File("out.txt"), err = dir.File("err.txt");
    const int status =
        qc_test::Run_Program({Program(), "qc", "--model", "z12", "--position", position, "--json",
                              dir.File("qc.json"), "--plots", dir.File("plots"), input},
                             out, err);
    ASSERT_EQ(status, 0) << qc_test::Read_File(err);
    const qc::Session_Report& expected = qc_test::Standard_Report();
    EXPECT_NE(qc_test::Read_File(out).find(qc::Sum_Line(expected) + "\n"), std::string::npos)
        << qc_test::Read_File(out);
    // The program's counts against the sky the session was built from, and
    // its slips against those the plan put in.
    const std::string text = qc_test::Read_File(out);
    // The 29 characters are the two time stamps, as in "07 12 25 18:00 07 12 25 18:29". The next
    // two fields, hours and interval, are skipped, and the groups take the expected and present
    // observations.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(SUM .{29} +\S+ +\S+ +(\d+) +(\d+) )")))
        << text;
    // No --mask is passed, so the 10 degrees here must equal the program's default mask.
    const auto counted = qc_test::Count_From_Sky(plan, 10.0);
    const double satellites = static_cast<double>(expected.satellites.size());
    // One observation of leeway per satellite: the broadcast orbit and the sky model may cross the
    // mask an epoch apart.
    EXPECT_NEAR(std::stod(m[1]), static_cast<double>(counted.total_expected), satellites);
    EXPECT_NEAR(std::stod(m[2]), static_cast<double>(counted.total_have), satellites);
    auto mine = nlohmann::json::parse(qc_test::Read_File(dir.File("qc.json")));
    auto library = nlohmann::json::parse(qc::Json_Report(expected));
    EXPECT_EQ(mine["satellites"], library["satellites"]);
    EXPECT_EQ(mine["observations"], library["observations"]);
    // Each entry of the plan must be reported as exactly one slip, five in all, even where it
    // disturbs both frequencies.
    EXPECT_EQ(mine["observations"]["slips"], plan.slips.size());
    EXPECT_EQ(mine["receiver"]["model"], "Z-XII3");
    for (const char* file : {"index.html", "skyplot.svg", "strength.svg", "multipath.svg",
                             "timeline.svg", "position.svg"})
        EXPECT_GT(fs::file_size(fs::path(dir.File("plots")) / file), 1000u) << file;
}

TEST(Qc_Program, BadOptionsAreUsageErrors) {
    if (!fs::exists(Program())) GTEST_SKIP() << "the program is not built: " << Program();
    test_support::Temp_Dir dir;
    // An empty file is enough for the option cases: it would end in status 1 if it were read for
    // data, so status 2 shows that the option itself was refused.
    const std::string input = dir.Write("empty.bin", std::string());
    const fs::path out = dir.File("out.txt"), err = dir.File("err.txt");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 2 stands for a malformed or out-of-range option, status 1 for a run that fails on its
    // files or data. The unwritable JSON path needs the real sample as input, since an empty one
    // would stop with the "no receiver data" message instead.
    const Case cases[] = {
        {{"--model", "z12", "--position", "1,2", input}, 2, "--position wants X,Y,Z"},
        {{"--model", "z12", "--mask", "95", input}, 2, "--mask"},
        {{"--model", "z12", dir.File("missing.bin")}, 1, "cannot read"},
        {{"--model", "z12", "--json", dir.File("no/such/dir/qc.json"),
          std::string(ASHTECH_SOURCE_DIR) + "/examples/z12_sample.bin"},
         1,
         "cannot write"},
        {{"--model", "z12", input}, 1, "no receiver data found in"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {Program(), "qc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(qc_test::Run_Program(args, out, err), c.status) << c.message;
        EXPECT_NE(qc_test::Read_File(err).find(c.message), std::string::npos)
            << qc_test::Read_File(err);
    }
}

}  // namespace
