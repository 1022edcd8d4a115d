// The position adaptor: positions become position blocks with a unit
// covariance.
#include <gtest/gtest.h>

#include "adaptors/adaptors.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// The client points at the base's target and decoder, which outlive it; SetUp links it to the
// server once the window exists.
class Pos_Adaptor : public Host_Test {
  protected:
    void SetUp() override {
        Host_Test::SetUp();
        server.Connect(&client);
    }
    Pos_Server server;
    PosClient client{&target, &decoder};
};

// The week is the whole number of 604800 s spans: 1209600.5 is 2 * 604800 + 0.5. The value
// 604799.999 stays in week 0, so nothing is rounded up. Week 3600 starts at 2177280000, above the
// signed limit of 2147483647.
TEST_F(Pos_Adaptor, TimeIsSplitIntoWeekAndSeconds) {
    const struct {
        double t;
        int week;
        double sec;
    } cases[] = {{1209600.5, 2, 0.5},
                 {604799.999, 0, 604799.999},
                 {1500 * 604800.0, 1500, 0.0},
                 // from week 3551 on week x 604800 no longer fits 32 bits
                 {3600 * 604800.0 + 268050.5, 3600, 268050.5}};
    for (const auto& c : cases) {
        Position* p = server.Malloc_Pos();
        p->Set_Time(c.t);
        p->Set_WGS(4000000.5, 1000000.25, -4800000.125);
        server.Send_Pos(p);
    }
    const std::vector<Received_Block> blocks = Pump();
    ASSERT_EQ(blocks.size(), std::size(cases));
    for (size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(cases[k].t);
        const Received_Block& b = blocks[k];
        EXPECT_EQ(b.kind, Block_Kind::Position);
        EXPECT_EQ(b.class_name, "PositionBlock");
        EXPECT_EQ(b.week, cases[k].week);
        EXPECT_EQ(b.sec, cases[k].sec);
        // Week and seconds have to add up to the time that was sent.
        EXPECT_EQ(b.rsec, cases[k].week * 604800.0 + cases[k].sec);
        EXPECT_EQ(b.pos[0], 4000000.5);
        EXPECT_EQ(b.pos[1], 1000000.25);
        EXPECT_EQ(b.pos[2], -4800000.125);
    }
    Expect_All_Blocks_Ended();
}

// One position is marked NO_SOLUTION and the other has no coordinates, yet both blocks must carry
// the same covariance and classification.
TEST_F(Pos_Adaptor, EveryBlockHasTheUnitCovarianceAndTheFixedClassification) {
    Position* with = server.Malloc_Pos();
    *with = Position(Solution_Type::NO_SOLUTION);
    with->Set_Time(1000.0);
    with->Set_WGS(1, 2, 3);
    server.Send_Pos(with);
    Position* without = server.Malloc_Pos();
    without->Set_Time(1000.0);
    server.Send_Pos(without);
    const std::vector<Received_Block> blocks = Pump();
    ASSERT_EQ(blocks.size(), 2u);
    for (const Received_Block& b : blocks) {
        // Six values hold the symmetric 3 x 3 matrix as a triangle, 1 | 0 1 | 0 0 1, with the
        // diagonal at indices 0, 2 and 5.
        EXPECT_EQ(std::vector<double>(b.covariance, b.covariance + 6),
                  (std::vector<double>{1, 0, 1, 0, 0, 1}));
        EXPECT_EQ(b.creator, 3);
        EXPECT_EQ(b.quality, 1);
        EXPECT_EQ(b.processing_type, 1);
        EXPECT_TRUE(b.processing_ok);
    }
    EXPECT_EQ(blocks[0].pos[2], 3.0);
    // Copied into a vector because comparing the bare array would compare addresses.
    EXPECT_EQ(std::vector<double>(blocks[1].pos, blocks[1].pos + 3), (std::vector<double>{0, 0, 0}))
        << "no coordinates: the position the block starts with";
}

}  // namespace
}  // namespace adaptor_test
