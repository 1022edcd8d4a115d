/*
 * Checks a symmetric matrix view that works on an array supplied by the caller and keeps the lower
 * triangle row by row, so that (i, j) with i >= j is entry i * (i + 1) / 2 + j. The element tests
 * compare addresses, which proves where an entry lives and not just what it holds. The other tests
 * run whole-matrix operations and read the array directly, with guard values behind the last entry
 * to reveal a write past the end.
 */
#include "types/sym_mat.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Not a value the operations below would write, so an overrun shows as a changed guard.
constexpr double GUARD = -777.0;

// Storage for a 3 x 3 matrix with guard entries behind its six entries.
struct Matrix3 : testing::Test {
    // Declared before m, which is given the address of this array when it is constructed.
    std::array<double, 8> storage{10, 11, 12, 13, 14, 15, GUARD, GUARD};
    SymMat m{3, storage.data()};

    void Expect_Entries(const std::vector<double>& expected) {
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(storage[k], expected[k]) << k;
        EXPECT_EQ(storage[6], GUARD);
        EXPECT_EQ(storage[7], GUARD);
    }
};

TEST_F(Matrix3, ElementsMapToThePackedLowerTriangle) {
    struct Case {
        int i, j;
        int entry;
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {2, 0, 3},
        {0, 2, 3}, {2, 1, 4}, {1, 2, 4}, {2, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
        // Comparing addresses shows that (2, 1) and (1, 2) are one element: 2 * 3 / 2 + 1 = 4.
        EXPECT_EQ(&m(c.i, c.j), &storage[c.entry]);
    }
    // A single index means the diagonal, entry i * (i + 3) / 2: 0, 2 and 5.
    EXPECT_EQ(&m(0), &storage[0]);
    EXPECT_EQ(&m(1), &storage[2]);
    EXPECT_EQ(&m(2), &storage[5]);
}

TEST(SymMat, DiagonalEntriesOfALargerMatrix) {
    std::array<double, 10> storage{};
    SymMat m(4, storage.data());
    // Row 3 begins at entry 3 * 4 / 2 = 6, so its diagonal is entry 9 and column 1 is entry 7.
    EXPECT_EQ(&m(3), &storage[9]);
    EXPECT_EQ(&m(3, 1), &storage[7]);
    EXPECT_EQ(m.entryCount(), 10);
}

TEST_F(Matrix3, WholeMatrixOperationsStayWithinTheTriangle) {
    m.unit();
    Expect_Entries({1, 0, 1, 0, 0, 1});
    m.zero();
    Expect_Entries({0, 0, 0, 0, 0, 0});
    const double in[6] = {1, 2, 3, 4, 5, 6};
    m.setFromVector(in);
    Expect_Entries({1, 2, 3, 4, 5, 6});
    // Halves of small integers are exact in binary, so exact comparison holds.
    m.scale(-0.5);
    Expect_Entries({-0.5, -1, -1.5, -2, -2.5, -3});
    double out[7] = {0, 0, 0, 0, 0, 0, GUARD};
    m.storeVector(out);
    EXPECT_EQ(out[0], -0.5);
    EXPECT_EQ(out[5], -3);
    EXPECT_EQ(out[6], GUARD);
}

TEST_F(Matrix3, MultUsesTheFullSymmetricMatrix) {
    const double in[6] = {1, 2, 3, 4, 5, 6};  // [[1 2 4] [2 3 5] [4 5 6]]
    m.setFromVector(in);
    const double x[3] = {1, -1, 2};
    double y[3] = {};
    m.mult(x, y);
    // Row 0 gives 1 - 2 + 8 = 7; with the stored triangle alone it would be 1.
    EXPECT_EQ(y[0], 7);
    EXPECT_EQ(y[1], 9);
    EXPECT_EQ(y[2], 11);
}

TEST_F(Matrix3, MultSumsEachRowFromTheFirstColumn) {
    // Row 0 is (1, 1e16, -1e16): summed left to right the 1 is absorbed.
    const double in[6] = {1, 1e16, 0, -1e16, 0, 0};
    m.setFromVector(in);
    const double x[3] = {1, 1, 1};
    double y[3] = {};
    m.mult(x, y);
    // Doubles near 1e16 are 2 apart, so 1 + 1e16 rounds back to 1e16 and the sum is 0. Summing
    // from the last column would give 1.
    EXPECT_EQ(y[0], 0.0);
}

TEST(SymMat, DimensionWithoutStorageTouchesNothing) {
    SymMat m;
    EXPECT_EQ(m.dim(), 0);
    EXPECT_EQ(m.entries(), nullptr);
    m.setDim(3);
    EXPECT_EQ(m.dim(), 3);
    // With a dimension but no array, these three calls must return without writing.
    m.zero();
    m.unit();
    m.scale(2.0);

    std::array<double, 6> storage{};
    m.attach(storage.data());
    m.unit();
    EXPECT_EQ(storage[5], 1.0);
}

}  // namespace
