// The store the session's epochs and samples grow in: order kept across
// its chunks, elements that stay where they are as it grows.
#include "qc/chunked_store.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Record {
    uint32_t index;
    double value;
};

TEST(Chunked_Store, OrderAndPlacesKeptAcrossChunks) {
    qc::Chunked_Store<Record> store;
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.begin(), store.end());
    const std::size_t count = 3 * qc::Chunked_Store<Record>::PER_CHUNK + 5;
    const Record* first = nullptr;
    const Record* last_of_chunk = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        store.push_back({i, i * 0.5});
        if (i == 0) first = &store[0];
        if (i + 1 == qc::Chunked_Store<Record>::PER_CHUNK) last_of_chunk = &store[i];
    }
    ASSERT_EQ(store.size(), count);
    EXPECT_EQ(first, &store.front());
    EXPECT_EQ(last_of_chunk, &store[qc::Chunked_Store<Record>::PER_CHUNK - 1]);
    EXPECT_EQ(store.back().index, count - 1);
    uint32_t expected = 0;
    for (const Record& r : store) {
        ASSERT_EQ(r.index, expected);
        ASSERT_EQ(r.value, expected * 0.5);
        ++expected;
    }
    EXPECT_EQ(expected, count);
}

}  // namespace
