// The ordered formatter hands texts on in submission order whatever order
// the workers finish in, waits for room when its bound is reached, and
// writes everything before Flush returns and before it is destroyed.
#include "ordered_formatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Uneven work, so that later jobs often finish before earlier ones.
std::string Text_Of(int i) {
    unsigned spin = static_cast<unsigned>(i * 7919 % 13) * 2000;
    volatile unsigned sink = 0;
    for (unsigned k = 0; k < spin; ++k) sink = sink + k;
    return std::to_string(i) + "\n";
}

TEST(Ordered_Formatter, WritesInSubmissionOrder) {
    const struct {
        unsigned threads;
        size_t in_flight;
    } cases[] = {{1, 0}, {4, 0}, {8, 8}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threads);
        std::string out, expected;
        int flushed_at = -1;
        {
            Ordered_Formatter f(
                c.threads, [&](std::string& text) { out += text; }, c.in_flight);
            for (int i = 0; i < 3000; ++i) {
                expected += std::to_string(i) + "\n";
                f.Submit([i](std::string& text) { text = Text_Of(i); });
                if (i == 1500) {
                    f.Flush();
                    flushed_at = static_cast<int>(out.size());
                }
            }
        }  // the destructor writes the rest
        EXPECT_EQ(out, expected);
        EXPECT_EQ(flushed_at, static_cast<int>(expected.find("1501\n")));
    }
}

TEST(Ordered_Formatter, SubmitWaitsWhileTheBoundIsReached) {
    std::atomic<int> written{0};
    Ordered_Formatter f(
        4, [&](std::string&) { ++written; }, 4);
    for (int i = 0; i < 400; ++i) {
        f.Submit([i](std::string& text) { text = Text_Of(i); });
        // Jobs submitted and not yet written never exceed the bound.
        EXPECT_LE(i + 1 - written.load(), 4);
    }
    f.Flush();
    EXPECT_EQ(written.load(), 400);
}

}  // namespace
