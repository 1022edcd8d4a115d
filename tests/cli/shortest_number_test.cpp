// The fast shortest-form writer against fmt's general "{}" over the values
// receivers send (ranges, phases, Dopplers, positions) and the boundaries of
// the layout: both must give the same bytes.
#include "shortest_number.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename T>
std::string Fast(T v) {
    char text[shortest_number::MAX_TEXT];
    return std::string(text, shortest_number::Write(text, v));
}

template <typename T>
std::string General(T v) {
    return fmt::format(FMT_COMPILE("{}"), v);
}

// Every mismatch of a list, at most a few shown.
template <typename T>
void Expect_Same(const std::vector<T>& values) {
    int shown = 0;
    size_t wrong = 0;
    for (T v : values) {
        if (!std::isfinite(v)) continue;
        const std::string fast = Fast(v), general = General(v);
        if (fast == general) continue;
        ++wrong;
        if (shown++ < 5) ADD_FAILURE() << "fast " << fast << " general " << general;
    }
    EXPECT_EQ(wrong, 0u) << "of " << values.size();
}

// Powers of ten and their neighbours: where fixed and exponent form meet,
// where digits carry and where the integer and fraction parts change length.
template <typename T>
std::vector<T> Boundaries() {
    std::vector<T> values{T(0),
                          -T(0),
                          std::numeric_limits<T>::max(),
                          std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::denorm_min(),
                          std::numeric_limits<T>::lowest()};
    for (int e = -45; e <= 40; ++e) {
        for (T base : {T(1), T(1.5), T(9.999999), T(2), T(5)}) {
            const T v = static_cast<T>(base * std::pow(10.0, e));
            for (T x :
                 {v, std::nextafter(v, T(0)), std::nextafter(v, std::numeric_limits<T>::max())})
                if (std::isfinite(x)) {
                    values.push_back(x);
                    values.push_back(-x);
                }
        }
    }
    return values;
}

TEST(ShortestNumber, LayoutBoundariesMatchTheGeneralWriter) {
    Expect_Same(Boundaries<double>());
    Expect_Same(Boundaries<float>());
}

TEST(ShortestNumber, ReceiverValueRangesMatchTheGeneralWriter) {
    std::mt19937_64 random(20270102);
    std::vector<double> doubles;
    std::vector<float> floats;
    std::uniform_real_distribution<double> range(1.5e7, 3.0e7);           // m, code
    std::uniform_real_distribution<double> phase(-1.5e8, 1.5e8);          // cycles
    std::uniform_real_distribution<double> position(-7e6, 7e6);           // m, ECEF
    std::uniform_int_distribution<int32_t> doppler(-50000000, 50000000);  // 1e-4 Hz
    std::uniform_int_distribution<int64_t> millimetres(0, 30000000000LL);
    for (int i = 0; i < 200000; ++i) {
        doubles.push_back(range(random));
        doubles.push_back(phase(random));
        doubles.push_back(position(random));
        // Values in whole units of the receiver: the short forms.
        doubles.push_back(static_cast<double>(millimetres(random)) * 0.001);
        doubles.push_back(static_cast<double>(doppler(random)) / 1024.0);
        floats.push_back(static_cast<float>(doppler(random) * 1e-4));
        floats.push_back(static_cast<float>(range(random) * 1e-6));
    }
    // Dopplers over the whole 32-bit range of the message, as the decoder
    // turns them into Hz; elevations, azimuths and strengths are whole numbers.
    std::uniform_int_distribution<int32_t> any_doppler(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 200000; ++i)
        floats.push_back(static_cast<float>(-0.0001 * any_doppler(random)));
    for (int n = 0; n <= 1024; ++n) {
        doubles.push_back(n);
        floats.push_back(static_cast<float>(n));
    }
    Expect_Same(doubles);
    Expect_Same(floats);
}

// Whole numbers take a shorter way below 10^15 (floats: 10^6); on both
// sides of that edge and over every magnitude they read as fmt writes them.
TEST(ShortestNumber, WholeNumbersMatchTheGeneralWriter) {
    std::mt19937_64 random(15);
    std::vector<double> doubles;
    std::vector<float> floats;
    for (double edge : {1e15, 1e16, 9007199254740992.0, 1e6, 16777216.0})
        for (int offset = -3; offset <= 3; ++offset) {
            const double d = edge + offset;
            doubles.push_back(d);
            doubles.push_back(std::nextafter(d, 0.0));
            floats.push_back(static_cast<float>(d));
            floats.push_back(std::nextafter(static_cast<float>(d), 0.0f));
        }
    for (int i = 0; i < 200000; ++i) {
        const int bits = static_cast<int>(random() % 64);
        const auto whole = static_cast<double>(random() >> (63 - bits) >> 1);
        doubles.push_back(whole);
        doubles.push_back(-whole);
        floats.push_back(static_cast<float>(whole));
    }
    Expect_Same(doubles);
    Expect_Same(floats);
}

// Pointed numbers are split into whole part and decimals in arithmetic: every
// place of the point (1 to 16 whole digits) in front of every count of
// decimals a double's shortest form can have.
TEST(ShortestNumber, EveryPlaceOfThePointMatchesTheGeneralWriter) {
    std::mt19937_64 random(31);
    std::vector<double> doubles;
    std::vector<float> floats;
    for (int digits = 2; digits <= 17; ++digits)
        for (int whole = 1; whole < digits && whole <= 16; ++whole)
            for (int i = 0; i < 200; ++i) {
                // Random decimals, and next to a whole number on both sides
                // (x.00...01, x.99...9), where a wrong quotient shows.
                std::string text;
                for (int d = 0; d < digits; ++d) {
                    if (d == whole) text += '.';
                    const bool last = d == digits - 1;
                    char digit = static_cast<char>('0' + random() % 10);
                    if (d == 0 || last) digit = static_cast<char>('1' + random() % 9);
                    if (d >= whole && i == 0) digit = last ? '1' : '0';
                    if (d >= whole && i == 1) digit = '9';
                    text += digit;
                }
                doubles.push_back(std::strtod(text.c_str(), nullptr));
                floats.push_back(std::strtof(text.c_str(), nullptr));
            }
    Expect_Same(doubles);
    Expect_Same(floats);
}

TEST(ShortestNumber, ArbitraryBitPatternsMatchTheGeneralWriter) {
    std::mt19937_64 random(7);
    std::vector<double> doubles;
    std::vector<float> floats;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        doubles.push_back(d);
        const auto low = static_cast<uint32_t>(bits);
        float f;
        std::memcpy(&f, &low, sizeof f);
        floats.push_back(f);
    }
    Expect_Same(doubles);
    Expect_Same(floats);
}

TEST(ShortestNumber, KnownTexts) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.0001, "0.0001"}, {0.00001, "1e-05"}, {1e15, "1000000000000000"},
                 {1e16, "1e+16"},    {-0.0, "-0"},       {20000000.0, "20000000"},
                 {1e-300, "1e-300"}, {0.1, "0.1"},       {22345678.123, "22345678.123"}};
    for (const auto& c : cases) EXPECT_EQ(Fast(c.v), c.text);
}

}  // namespace
