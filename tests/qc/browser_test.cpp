// The page and its pictures in a real browser: headless Chromium loads
// index.html from disk; the page must render without console messages and
// every picture must hold its satellites' tracks in the browser's DOM. The
// page and a screenshot stay in the build tree (qc-artifacts/) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "impaired_session.h"
#include "qc/plots.h"
#include "qc/report_files.h"
#include "run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Searches the directories of PATH in order and returns the first match, or an empty string when
// PATH is unset or holds no such file.
std::string Find_Chromium() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        for (const char* name : {"chromium", "chromium-browser"}) {
            const fs::path candidate = fs::path(dir) / name;
            std::error_code ec;
            // An empty PATH entry is skipped, as it would turn the candidate into a path relative
            // to the current directory. The error code keeps is_regular_file from throwing on a
            // directory that cannot be read.
            if (!dir.empty() && fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    return {};
}

// class="track" groups within the svg element of an id in the DOM text.
int Tracks_In(const std::string& dom, const std::string& id) {
    // The quotes belong to the search text, so an id that merely begins with this one does not
    // match. The -1 below tells a missing picture from one with no tracks.
    const auto start = dom.find("id=\"" + id + "\"");
    if (start == std::string::npos) return -1;
    const auto end = dom.find("</svg>", start);
    int n = 0;
    // npos is the largest value of its type, so the test against end also stops the loop when no
    // further track is found.
    for (auto at = dom.find("class=\"track\"", start); at < end;
         at = dom.find("class=\"track\"", at + 1))
        ++n;
    return n;
}

TEST(Browser, PageRendersWithEveryTrack) {
#ifdef _WIN32
    GTEST_SKIP() << "the browser check runs on Linux only";
#else
    const std::string chromium = Find_Chromium();
    if (chromium.empty())
        GTEST_SKIP() << "Chromium is not installed (Debian package chromium): the quality page "
                        "was not checked in a browser";
    const char* build = std::getenv("ASHTECH_BUILD_DIR");
    const fs::path artifacts = fs::path(build ? build : ".") / "qc-artifacts";
    const qc::Session_Report& report = qc_test::Standard_Report();
    std::string error;
    // The page has to be written before the browser is started, since both runs below load it from
    // disk.
    ASSERT_TRUE(qc::Write_Plots(report, artifacts.string(), error)) << error;
    const fs::path page = fs::absolute(artifacts / "index.html");

    // A profile directory of its own keeps the run apart from the settings and locks of a browser
    // already in use.
    test_support::Temp_Dir profile;
    std::vector<std::string> common = {chromium,
                                       "--headless",
                                       "--disable-gpu",
                                       "--no-first-run",
                                       "--disable-background-networking",
                                       "--disable-component-update",
                                       "--disable-sync",
                                       "--enable-logging=stderr",
                                       "--v=0",
                                       "--user-data-dir=" + profile.Path().string()};
    if (geteuid() == 0) common.push_back("--no-sandbox");  // root has no sandbox
    const std::string url = "file://" + page.string();

    // Each run works on its own copy of the common options, so the switches for the DOM dump do
    // not reach the screenshot run.
    auto dump = common;
    dump.push_back("--dump-dom");
    dump.push_back(url);
    const fs::path dom_file = artifacts / "dom.html", log_file = artifacts / "browser.log";
    ASSERT_EQ(qc_test::Run_Program(dump, dom_file, log_file), 0) << qc_test::Read_File(log_file);
    const std::string dom = qc_test::Read_File(dom_file);
    const std::string log = qc_test::Read_File(log_file);
    // Logging to stderr is switched on above, so console messages of the page land in this log,
    // marked CONSOLE.
    EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;

    for (const qc::Picture& p : qc::All_Pictures(report)) {
        // The id is the file name up to its first dot. The position picture has no tracks; each of
        // the others must have one for every satellite in the report.
        const std::string id = p.file.substr(0, p.file.find('.'));
        const int expected = id == "position" ? 0 : static_cast<int>(report.satellites.size());
        EXPECT_EQ(Tracks_In(dom, id), expected) << id;
    }
    EXPECT_NE(dom.find("SUM 07 12 25"), std::string::npos);

    auto shot = common;
    const fs::path png = artifacts / "index.png";
    // The artifacts stay between runs, so an old screenshot is removed first; otherwise it could
    // pass the size check when no new one was written.
    fs::remove(png);
    shot.push_back("--hide-scrollbars");
    shot.push_back("--window-size=1150,3600");
    shot.push_back("--screenshot=" + png.string());
    shot.push_back(url);
    ASSERT_EQ(
        qc_test::Run_Program(shot, artifacts / "screenshot.out", artifacts / "screenshot.log"), 0);
    EXPECT_GT(fs::file_size(png), 50'000u) << "a blank screenshot";
#endif
}

}  // namespace
