/*
 * Fixes the exact text that Json_Line appends to a caller's string: Begin opens the object with
 * its type, chained Field calls add the members and End closes it with a newline. Doubles are
 * judged by reading the text back, floats by their exact shortest form as well. Values that JSON
 * has no number for become null, and texts are escaped so that a record stays on one line.
 */
#include "json_line.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

TEST(JsonLine, DoublesReadBackToTheSameDouble) {
    const double cases[] = {0.1,    1.0 / 3.0,    21881277.72210954, -6684.9976337999105,
                            1e-300, 5e-324,       DBL_MAX,           604800.5,
                            -0.0,   9.3132257e-10};
    for (double v : cases) {
        std::string out;
        Json_Line(out).Begin("x").Field("v", v).End();
        // The searched key is four characters long, quotes and colon included, so at is where the
        // number begins; strtod stops by itself at the closing brace.
        auto at = out.find("\"v\":") + 4;
        double back = std::strtod(out.c_str() + at, nullptr);
        // Compares the bytes because -0.0 == 0.0 holds, and a lost sign would go unnoticed.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << out;
    }
}

TEST(JsonLine, FloatsInTheShortestFormThatReadsBackToTheSameFloat) {
    // 15798769 x 0.0001 Hz held in single precision is 1579.876953125 as a
    // double; its shortest float form is 1579.877.
    const struct {
        float v;
        const char* text;
    } cases[] = {{1579.8769f, "1579.877"},
                 {-2855.0913f, "-2855.0913"},
                 {2e-05f, "2e-05"},
                 {FLT_MAX, "3.4028235e+38"},
                 {0.0f, "0"}};
    for (const auto& c : cases) {
        std::string out;
        Json_Line(out).Begin("x").Field("v", c.v).End();
        EXPECT_EQ(out, std::string("{\"type\":\"x\",\"v\":") + c.text + "}\n");
        EXPECT_EQ(std::strtof(c.text, nullptr), c.v);
    }
    std::string out;
    Json_Line(out).Begin("x").Field("v", std::numeric_limits<float>::quiet_NaN()).End();
    EXPECT_EQ(out, "{\"type\":\"x\",\"v\":null}\n");
}

// The unsigned char must come out as the number 200; treated as a character it would be written as
// a single byte.
TEST(JsonLine, IntegersAsIntegersAndNonFiniteAsNull) {
    std::string out;
    Json_Line(out)
        .Begin("t")
        .Field("i", 42)
        .Field("u", static_cast<unsigned char>(200))
        .Field("nan", std::nan(""))
        .Field("inf", std::numeric_limits<double>::infinity())
        .End();
    EXPECT_EQ(out, "{\"type\":\"t\",\"i\":42,\"u\":200,\"nan\":null,\"inf\":null}\n");
}

TEST(JsonLine, TextsAreEscaped) {
    std::string out;
    Json_Line(out).Begin("t").Field("s", std::string("a\"b\\c\n\x01\xff")).End();
    EXPECT_EQ(out, "{\"type\":\"t\",\"s\":\"a\\\"b\\\\c\\n\\u0001\\u00ff\"}\n");
}

}  // namespace
