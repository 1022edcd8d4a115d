// The receiver's 8-bit smoothing count: a fall by wrapping is no new lock,
// a count that starts again is.
#include "qc/lock_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Lock_Count, WrapsAreNoNewLock) {
    struct Case {
        std::string name;
        double interval;
        std::vector<unsigned> counts;   // as sent; 999: an epoch not recorded
        std::vector<int> restarted_at;  // indexes into counts
    } cases[] = {
        {"20 s, to 400 and staying", 20, {80, 160, 240, 64, 144, 144, 144}, {}},
        {"1 s, through the wrap", 1, {248, 252, 0, 4, 8}, {}},
        {"30 s", 30, {120, 240, 104, 144, 144}, {}},
        {"a gap over the wrap", 1, {248, 252, 999, 999, 8, 12}, {}},
        {"a gap up to the cap", 20, {80, 160, 999, 999, 144, 144}, {}},
        {"the second value falls: no rate yet", 20, {240, 64, 144}, {}},
        {"a new lock after the cap", 20, {64, 144, 144, 80, 160}, {3}},
        {"a new lock before the cap", 20, {80, 160, 240, 80, 160}, {3}},
        {"a count that stays, then starts again", 1, {100, 100, 100, 1, 2}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qc::Lock_Count count;
        std::vector<int> restarted;
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            if (c.counts[i] != 999 && count.Restarted(c.counts[i], c.interval * i))
                restarted.push_back(static_cast<int>(i));
        EXPECT_EQ(restarted, c.restarted_at);
    }
}

}  // namespace
