/*
 * Checks that a Type_Code_Phase packs its fourteen construction flags into one value and that
 * setters and queries agree on the bits. Make() turns an array of flags into the positional
 * arguments of Construct(), so an array index is an argument position throughout. The tests go
 * from no flags to all flags, then single flags, then clearing and restoring one bit at a time.
 */
#include "decode/framework/type_code_phase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Flags = std::array<bool, 14>;
using Owned = std::unique_ptr<Type_Code_Phase>;

// Construct() returns a raw pointer that the caller must delete; Owned takes care of that.
Owned Make(const Flags& f, unsigned long min_inter = 500) {
    return Owned(Type_Code_Phase::Construct("Receiver", f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                                            f[7], f[8], f[9], f[10], f[11], f[12], f[13],
                                            min_inter));
}

TEST(TypeCodePhase, ConstructWithoutFlagsIsEmpty) {
    Owned t(Type_Code_Phase::Construct("Receiver"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Get_Code_Phase_Value(), 0u);
    EXPECT_EQ(t->has_min_inter(), 0u);
    EXPECT_FALSE(t->GPS());
}

TEST(TypeCodePhase, AllFourteenFlagsSetExactlyTheirBits) {
    Flags all;
    all.fill(true);
    Owned t = Make(all, 200);
    // Bits 0-2, 4-6 and 8-10 give 0x777, bits 14 and 15 add 0xC000, and bits 17-19 add 0xE0000.
    EXPECT_EQ(t->Get_Code_Phase_Value(), 0xEC777u);
    EXPECT_EQ(t->has_min_inter(), 200u);
}

// Each argument alone sets its one bit, and its query answers it.
TEST(TypeCodePhase, EachArgumentSetsItsBit) {
    struct Case {
        unsigned bit;
        bool (Type_Code_Phase::*query)() const;
    };
    // Indexed by argument position, which is not the bit number: argument 3 sets bit 4 and
    // argument 9 sets bit 14.
    const Case cases[14] = {
        {0, &Type_Code_Phase::has_CA_Code},     {1, &Type_Code_Phase::has_P1_Code},
        {2, &Type_Code_Phase::has_P2_Code},     {4, &Type_Code_Phase::has_CA_Phase},
        {5, &Type_Code_Phase::has_P1_Phase},    {6, &Type_Code_Phase::has_P2_Phase},
        {8, &Type_Code_Phase::has_CA_Doppler},  {9, &Type_Code_Phase::has_P1_Doppler},
        {10, &Type_Code_Phase::has_P2_Doppler}, {14, &Type_Code_Phase::has_RTCM},
        {15, &Type_Code_Phase::has_Met},        {17, &Type_Code_Phase::GPS},
        {18, &Type_Code_Phase::GLONASS},        {19, &Type_Code_Phase::Generates_RTCM},
    };
    for (int arg = 0; arg < 14; ++arg) {
        Flags f{};
        f[arg] = true;
        Owned t = Make(f);
        EXPECT_EQ(t->Get_Code_Phase_Value(), 1u << cases[arg].bit) << "argument " << arg;
        // Asks all fourteen queries, so one that reads a neighbour's bit fails too.
        for (int other = 0; other < 14; ++other)
            EXPECT_EQ(((*t).*cases[other].query)(), other == arg)
                << "argument " << arg << ", query " << other;
    }
}

TEST(TypeCodePhase, SettersChangeOnlyTheirBit) {
    using Setter = void (Type_Code_Phase::*)(bool);
    const std::pair<Setter, unsigned> setters[] = {
        {&Type_Code_Phase::CA_Code, 0},     {&Type_Code_Phase::P1_Code, 1},
        {&Type_Code_Phase::P2_Code, 2},     {&Type_Code_Phase::CA_Phase, 4},
        {&Type_Code_Phase::P1_Phase, 5},    {&Type_Code_Phase::P2_Phase, 6},
        {&Type_Code_Phase::CA_Doppler, 8},  {&Type_Code_Phase::P1_Doppler, 9},
        {&Type_Code_Phase::P2_Doppler, 10},
    };
    // Starting from all flags exposes a setter that clears too much. Clearing bit 4, for example,
    // must leave 0xEC767.
    Flags all;
    all.fill(true);
    for (const auto& [setter, bit] : setters) {
        Owned t = Make(all);
        ((*t).*setter)(false);
        EXPECT_EQ(t->Get_Code_Phase_Value(), 0xEC777u & ~(1u << bit)) << "bit " << bit;
        ((*t).*setter)(true);
        EXPECT_EQ(t->Get_Code_Phase_Value(), 0xEC777u) << "bit " << bit;
    }
}

TEST(TypeCodePhase, NameAndInheritance) {
    Owned t(Type_Code_Phase::Construct("Receiver"));
    EXPECT_STREQ(Type_Code_Phase::ClassName(), "Code_Phase");
    EXPECT_STREQ(t->Name(), "Code_Phase");
    EXPECT_STREQ(t->GetName(), "Receiver");
    EXPECT_TRUE(t->IsValid());
    EXPECT_TRUE(t->IsInheritedFrom("Code_Phase"));
    EXPECT_TRUE(t->IsInheritedFrom("Object"));
    // The object's own name counts as well as the class names, but the C++ name below does not.
    EXPECT_TRUE(t->IsInheritedFrom("Receiver"));
    EXPECT_FALSE(t->IsInheritedFrom("Type_Code_Phase"));
    EXPECT_FALSE(t->IsInheritedFrom(nullptr));
}

}  // namespace
