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
        auto at = out.find("\"v\":") + 4;
        double back = std::strtod(out.c_str() + at, nullptr);
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << out;
    }
}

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
