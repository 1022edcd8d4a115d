// What a batch waits for: a child process's end (its exit status, or none
// when a signal ended it or it never started), what it wrote, and the
// processor it runs on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/processors.h"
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

#ifdef __linux__
// A batch's worker keeps its children on its processor: a program started
// from a thread kept on one processor runs there too.
TEST(BatchWaits, AChildStartedFromAThreadKeptOnOneProcessorRunsThere) {
    const std::vector<int> processors = platform::Usable_Processors();
    ASSERT_FALSE(processors.empty());
    const int last = processors.back();
    test_support::Temp_Dir dir;
    const std::string out = dir.File("out");
    std::thread worker([&] {
        ASSERT_TRUE(platform::Keep_Thread_On({last}));
        EXPECT_EQ(platform::Usable_Processors(), std::vector<int>{last});
        EXPECT_EQ(platform::Run_Child({"/bin/sh", "-c", "grep Cpus_allowed_list /proc/self/status"},
                                      out, ""),
                  0);
    });
    worker.join();
    const std::vector<unsigned char> text = test_support::Temp_Dir::Read(out);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Cpus_allowed_list:\t" + std::to_string(last) + "\n");
    EXPECT_EQ(platform::Usable_Processors(), processors) << "the other threads are left alone";
    EXPECT_FALSE(platform::Keep_Thread_On({-1}));
}
#endif

}  // namespace
