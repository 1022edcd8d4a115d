// The order a batch starts its filesets in: the largest first, so that the
// short ones fill the end, where the last ones share the idle processors;
// the table keeps the order of the inputs.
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
        std::vector<unsigned> threads(sets.size(), 0);
        batch::Options options;
        options.jobs = jobs;
        const batch::Result result = batch::Run(
            sets,
            [&](const rawfiles::Fileset& set, unsigned may_use) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    started.push_back(set.b);
                    threads[static_cast<size_t>(set.b.back() - '0')] = may_use;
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
        // Three jobs: the last fileset to start has the batch's three
        // processors; the one before it, with two left for three jobs, one.
        const std::vector<unsigned> expected =
            jobs == 1 ? std::vector<unsigned>{1, 1, 1, 1, 1} : std::vector<unsigned>{1, 1, 3, 1, 1};
        EXPECT_EQ(threads, expected);
        EXPECT_FALSE(result.Any_Failed());
    }
}

}  // namespace
