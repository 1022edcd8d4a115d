// The framework's string.
#include "platform/host/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Pins down the string at its edges: null and empty input, reads at and beyond its ends,
// comparison with literals, appending and formatting. Each test builds its own values, so they
// share no state and need no order.
TEST(CString, ConstructionAndAccess) {
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    CString text(" Ashtech uZ");
    EXPECT_EQ(text.GetLength(), 11);
    EXPECT_STREQ(text.GetString(), " Ashtech uZ");
    EXPECT_STREQ(static_cast<const char*>(text), " Ashtech uZ");
    EXPECT_EQ(text.GetAt(0), ' ');
    // Index 11 equals the length and reads the terminator; an index below zero gives the same
    // character.
    EXPECT_EQ(text.GetAt(11), '\0');
    EXPECT_EQ(text.GetAt(-1), '\0');
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString("ab\0cd", 5), "ab") << "stops at the terminator";
}

TEST(CString, ComparisonAndConcatenation) {
    CString name("Ashtech ");
    EXPECT_TRUE(name == "Ashtech ");
    EXPECT_TRUE("Ashtech " == name);
    EXPECT_FALSE(name == "Ashtech");
    EXPECT_TRUE(name != CString("x"));
    EXPECT_LT(CString("a"), CString("b"));
    EXPECT_GT(name.Compare("Ashtech"), 0);

    name += "Z-12";
    name += '!';
    // A string made from null is empty, so this append changes nothing.
    name += CString(nullptr);
    EXPECT_EQ(name, "Ashtech Z-12!");
    EXPECT_EQ("<" + CString("x") + ">", "<x>");

    // Ordering goes by content, so "a" comes first although it was inserted second.
    std::map<CString, int> by_name{{"b", 2}, {"a", 1}};
    EXPECT_EQ(by_name.begin()->second, 1);
}

TEST(CString, FormatGrowsToAnyLength) {
    CString text("old");
    text.Format("%s %d %.2f", "week", 1234, 0.5);
    EXPECT_EQ(text, "week 1234 0.50");

    std::string long_arg(5000, 'x');
    text.Format("[%s]", long_arg.c_str());
    // 5000 characters and two brackets make 5002, so the closing bracket sits at index 5001.
    EXPECT_EQ(text.GetLength(), 5002);
    EXPECT_EQ(text.GetAt(5001), ']');
    EXPECT_EQ(std::strlen(text), 5002u);
}

}  // namespace
