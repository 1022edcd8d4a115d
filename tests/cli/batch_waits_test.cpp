// What a batch waits for: a child process's end (its exit status, or none
// when a signal ended it or it never started), and the flush of the files
// its children wrote, where a file that cannot be flushed fails the batch
// by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch_flush.h"
#include "platform/child_process.h"
#include "support/temp_dir.h"

namespace {

TEST(BatchWaits, AChildsEndGivesItsStatusAndItsOutputs) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {"exit status", {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, 3},
        {"success", {"/bin/sh", "-c", "echo out; echo err >&2"}, 0},
        {"ended by a signal", {"/bin/sh", "-c", "echo out; echo err >&2; kill -KILL $$"}, -1},
        {"never started", {"/nonexistent/program"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        const std::string out = dir.File("out"), err = dir.File("err");
        EXPECT_EQ(platform::Run_Child(c.arguments, out, err), c.status);
        if (c.arguments.size() > 1) {
            EXPECT_EQ(test_support::Temp_Dir::Read(out).size(), 4u);
            EXPECT_EQ(test_support::Temp_Dir::Read(err).size(), 4u);
        }
    }
}

TEST(BatchWaits, EveryFileOfEveryFolderIsFlushedAndAFailureNamesItsFile) {
    test_support::Temp_Dir dir;
    const std::string a = dir.Write("a.jsonl", "{}\n");
    std::filesystem::create_directories(dir.Path() / "day1/deeper");
    const std::string b = dir.Write("day1/deeper/b.jsonl", "{}\n");
    {
        batch::Background_Flush flush;
        // From several workers at once, as a batch's jobs end.
        std::thread one([&] { flush.Add({a}); });
        std::thread two([&] { flush.Add({b, a}); });
        one.join();
        two.join();
        std::string error;
        EXPECT_TRUE(flush.Finish(error)) << error;
        EXPECT_EQ(error, "");
    }
    batch::Background_Flush flush;
    const std::string gone = dir.File("gone.jsonl");  // removed after its child put it there
    flush.Add({a, gone});
    flush.Add({b});
    std::string error;
    EXPECT_FALSE(flush.Finish(error));
    EXPECT_EQ(error, "cannot flush " + gone + " to the disk: No such file or directory");
    EXPECT_FALSE(flush.Finish(error)) << "a second Finish says it again";
}

}  // namespace
