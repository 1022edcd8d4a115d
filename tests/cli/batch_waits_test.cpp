// What a batch waits for: a child process's end (its exit status, or none
// when a signal ended it or it never started) and what it wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
