/*
 * Checks that the decoder of each receiver model is built with the identity, limits and capability
 * bits that belong to it. A table of rows feeds one parameterised test, which makes the decoder
 * through the row's own function and compares its answers with the row. Two plain tests add what
 * the table cannot hold: a name that changes with the receiver's identification, and which code
 * the RTCM corrections may use. Every decoder is newly constructed and owned by a unique_ptr, so
 * no state passes between tests.
 */
#include "decode/ashtech/models.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/param_names.h"

namespace {

struct Model_Row {
    const char* name;
    // A function and not an object, so that the decoder is built inside the running test, which
    // takes ownership of the pointer.
    std::function<Ashtech_Real*()> make;
    Decoder_Number number;
    int model;
    int speed_count;
    int max_sats;
    // Compared as a whole word, so a surplus bit fails just as a lacking one does.
    uint32_t capabilities;
    unsigned long min_inter;
};

// Builds a mask from bit numbers, which must lie in 0 to 31: Bits({0, 4, 8}) is 1 + 16 + 256, or
// 0x111.
uint32_t Bits(std::initializer_list<int> bits) {
    uint32_t v = 0;
    for (int b : bits) v |= 1u << b;
    return v;
}

class Models : public ::testing::TestWithParam<Model_Row> {};

TEST_P(Models, ConstructWithTheirIdentityAndCapabilities) {
    const Model_Row& row = GetParam();
    std::unique_ptr<Ashtech_Real> d(row.make());
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->GetName(), row.name);
    EXPECT_EQ(d->decoder_number, row.number);
    EXPECT_EQ(d->model, row.model);
    EXPECT_EQ(d->speed_count, row.speed_count);
    EXPECT_EQ(d->max_Sats(), row.max_sats);
    EXPECT_EQ(d->Get_Code_Phase_Value(), row.capabilities);
    EXPECT_EQ(d->has_min_inter(), row.min_inter);
    EXPECT_TRUE(d->IsInheritedFrom(row.name));
    EXPECT_TRUE(d->IsInheritedFrom("Real Ashtech"));
    EXPECT_TRUE(d->IsInheritedFrom("Ashtech Base"));
    EXPECT_TRUE(d->IsInheritedFrom("GPS and GLONASS Decoder"));
    EXPECT_TRUE(d->IsInheritedFrom("Decoder Basisklasse"));
    EXPECT_TRUE(d->IsInheritedFrom("Code_Phase"));
    // A foreign name has to be denied, else a decoder that says yes to everything would pass the
    // checks above.
    EXPECT_FALSE(d->IsInheritedFrom("Nordivane 2200"));
    EXPECT_TRUE(d->IsValid());
    EXPECT_EQ(d->port_letter, ' ');
    EXPECT_EQ(d->Get_Speed(), 0u);
}

// 0x777, three bits in each of three groups of four; single below keeps the lowest bit of each
// group, 0x111. A row adds its own bits on top: Z12 comes to 0x2C777.
const uint32_t dual = Bits({0, 1, 2, 4, 5, 6, 8, 9, 10});
const uint32_t single = Bits({0, 4, 8});

// The last argument derives the test names from the model names, whose blanks and hyphens
// GoogleTest does not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    AllModels, Models,
    ::testing::Values(Model_Row{"Ashtech Z12", [] { return Ashtech_Z12::Construct(false); }, DN_Z12,
                                0, 10, 12, dual | Bits({14, 15, 17}), 500},
                      Model_Row{"Ashtech SCA-12", [] { return Ashtech_CA12::Construct(false); },
                                DN_SCA12, 2, 8, 12, single | Bits({14, 15, 17}), 500},
                      Model_Row{"Ashtech GG24", [] { return Ashtech_GG24::Construct(false); },
                                DN_GG24, 1, 10, 24, single | Bits({17, 18}), 200},
                      Model_Row{"Ashtech Z18", [] { return Ashtech_Z18::Construct(true); }, DN_Z18,
                                4, 10, 18, dual | Bits({14, 15, 17, 18}), 500}),
    [](const auto& info) { return test_support::Param_Name(info.param.name); });

// The name follows rid_type at each call and is not fixed by the first identification: ZM after UZ
// gives the plain name again.
TEST(ModelsNames, Z12AnswersZfxOnceIdentifiedAsUz) {
    std::unique_ptr<Ashtech_Z12> d(Ashtech_Z12::Construct(false));
    d->rid_type = Ashtech::Rid_Code("UZ");
    EXPECT_STREQ(d->GetName(), "Ashtech Z-FX");
    d->rid_type = Ashtech::Rid_Code("ZM");
    EXPECT_STREQ(d->GetName(), "Ashtech Z12");
}

TEST(ModelsRtcm, CodeChoiceWithoutSending) {
    std::unique_ptr<Ashtech_CA12> ca(Ashtech_CA12::Construct(false));
    std::unique_ptr<Ashtech_GG24> gg(Ashtech_GG24::Construct(false));
    std::unique_ptr<Ashtech_Z18> z18(Ashtech_Z18::Construct(false));
    EXPECT_TRUE(ca->RTCM_UseCA());
    EXPECT_FALSE(ca->RTCM_UseL1P());
    EXPECT_TRUE(gg->RTCM_UseCA());
    EXPECT_FALSE(gg->RTCM_UseL1P());
    EXPECT_TRUE(z18->RTCM_UseCA());
    EXPECT_TRUE(z18->RTCM_UseL1P());
}

}  // namespace
