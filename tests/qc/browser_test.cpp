// The page and its pictures in a real browser: headless Chromium loads
// index.html from disk; the page must render without console messages and
// every picture must hold its satellites' tracks in the browser's DOM. The
// page and a screenshot stay in the build tree (qc-artifacts/) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "impaired_session.h"
#include "qc/plots.h"
#include "qc/report_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Find_Chromium() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        for (const char* name : {"chromium", "chromium-browser"}) {
            const fs::path candidate = fs::path(dir) / name;
            std::error_code ec;
            if (!dir.empty() && fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    return {};
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifndef _WIN32
// Runs the browser without a shell, its output into files; the exit status.
int Run_Browser(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// class="track" groups within the svg element of an id in the DOM text.
int Tracks_In(const std::string& dom, const std::string& id) {
    const auto start = dom.find("id=\"" + id + "\"");
    if (start == std::string::npos) return -1;
    const auto end = dom.find("</svg>", start);
    int n = 0;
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
    ASSERT_TRUE(qc::Write_Plots(report, artifacts.string(), error)) << error;
    const fs::path page = fs::absolute(artifacts / "index.html");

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

    auto dump = common;
    dump.push_back("--dump-dom");
    dump.push_back(url);
    const fs::path dom_file = artifacts / "dom.html", log_file = artifacts / "browser.log";
    ASSERT_EQ(Run_Browser(dump, dom_file, log_file), 0) << Read(log_file);
    const std::string dom = Read(dom_file);
    const std::string log = Read(log_file);
    EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;

    for (const qc::Picture& p : qc::All_Pictures(report)) {
        const std::string id = p.file.substr(0, p.file.find('.'));
        const int expected = id == "position" ? 0 : static_cast<int>(report.satellites.size());
        EXPECT_EQ(Tracks_In(dom, id), expected) << id;
    }
    EXPECT_NE(dom.find("SUM 07 12 25"), std::string::npos);

    auto shot = common;
    const fs::path png = artifacts / "index.png";
    fs::remove(png);
    shot.push_back("--hide-scrollbars");
    shot.push_back("--window-size=1150,3600");
    shot.push_back("--screenshot=" + png.string());
    shot.push_back(url);
    ASSERT_EQ(Run_Browser(shot, artifacts / "screenshot.out", artifacts / "screenshot.log"), 0);
    EXPECT_GT(fs::file_size(png), 50'000u) << "a blank screenshot";
#endif
}

}  // namespace
