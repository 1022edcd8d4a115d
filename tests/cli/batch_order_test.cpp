// The order a batch starts its filesets in: the largest first, so that the
// short ones fill the end; the table keeps the order of the inputs.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "batch_runner.h"
#include "support/temp_dir.h"

namespace {

TEST(BatchOrder, LargestFilesetsStartFirstAndOutcomesKeepTheInputsOrder) {
    test_support::Temp_Dir dir;
    // Sizes in the inputs' order; two of one size keep their order.
    const size_t sizes[] = {300, 5000, 20, 5000, 900};
    std::vector<rawfiles::Fileset> sets;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        rawfiles::Fileset set;
        set.b = dir.Write("B" + std::to_string(i), std::string(sizes[i], 'x'));
        sets.push_back(set);
    }
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        std::mutex mutex;
        std::vector<std::string> started;
        batch::Options options;
        options.jobs = jobs;
        const batch::Result result = batch::Run(
            sets,
            [&](const rawfiles::Fileset& set, unsigned) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    started.push_back(set.b);
                }
                batch::Outcome o;
                o.ok = true;
                o.files_written = {set.b};
                return o;
            },
            options);
        ASSERT_EQ(result.outcomes.size(), sets.size());
        for (size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(result.sets[i].b, sets[i].b);
            EXPECT_EQ(result.outcomes[i].files_written, std::vector<std::string>{sets[i].b});
        }
        if (jobs == 1) {
            const std::vector<std::string> largest_first = {sets[1].b, sets[3].b, sets[4].b,
                                                            sets[0].b, sets[2].b};
            EXPECT_EQ(started, largest_first);
        }
        EXPECT_EQ(started.size(), sets.size());
        EXPECT_FALSE(result.Any_Failed());
    }
}

}  // namespace
