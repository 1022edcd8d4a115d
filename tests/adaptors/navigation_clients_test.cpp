// The navigation adaptors: almanacs (with their fixes), ephemerides, GLONASS
// ephemerides, ionosphere and UTC parameters.
#include <gtest/gtest.h>

#include "adaptor_rig.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// The rig is built after the base's target and decoder and destroyed before them, so its pointers
// stay valid. It is also built before SetUp creates the window.
class Navigation_Adaptors : public Host_Test {
  protected:
    Adaptor_Rig rig{&target, &decoder};
};

// Weeks below 1000 gain 1024 and the rest stay: 999 becomes 2023 while 1000 is kept, which pins
// the limit from both sides. The clock terms are scaled by 1e-9, so 12345.0 arrives as 1.2345e-05.
TEST_F(Navigation_Adaptors, AlmanacClockTermsInSecondsAndWeekInTheSecondEpoch) {
    const struct {
        uint16_t week_in, week_out;
    } weeks[] = {{999, 2023}, {1000, 1000}, {0, 1024}, {1279, 1279}};
    for (const auto& w : weeks) {
        almanac* a = rig.alm_server.Malloc_Alm();
        a->prn = 17;
        a->week = w.week_in;
        a->af0 = 12345.0;
        a->af1 = -2.5;
        a->e = 0.01;
        a->toa = 61440;
        rig.alm_server.Send_Alm(a);
    }
    const std::vector<Received_Block> blocks = Pump();
    // Fatal, because the loop below indexes weeks with the position of the block.
    ASSERT_EQ(blocks.size(), std::size(weeks));
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Received_Block& b = blocks[k];
        EXPECT_EQ(b.kind, Block_Kind::Almanac);
        EXPECT_EQ(b.alm.week, weeks[k].week_out) << weeks[k].week_in;
        // Scaling may round, hence the tolerant comparison for both clock terms; the untouched
        // fields have to match exactly.
        EXPECT_DOUBLE_EQ(b.alm.af0, 1.2345e-05);
        EXPECT_DOUBLE_EQ(b.alm.af1, -2.5e-9);
        EXPECT_EQ(b.alm.prn, 17);
        EXPECT_EQ(b.alm.e, 0.01);
        EXPECT_EQ(b.alm.toa, 61440);
        EXPECT_EQ(b.sec, 0.0);
        EXPECT_EQ(b.rsec, 0.0);
    }
    Expect_All_Blocks_Ended();
}

// Of three records only the one with leap 13 gives a block. The second zero follows a good record,
// which shows that an earlier leap value is not reused.
TEST_F(Navigation_Adaptors, GlonassEphemerisNeedsTheLeapSeconds) {
    for (int16_t leap : {0, 13, 0}) {
        GlonassEph* g = rig.glo_server.Malloc_Glo_Eph();
        g->leap = leap;
        g->slot = 7;
        g->k = -5;
        g->x = 1.5e7;
        rig.glo_server.Send_Glo_Eph(g);
    }
    const Received_Block b = Pump_One();
    EXPECT_EQ(b.kind, Block_Kind::Glonass_Ephemeris);
    EXPECT_EQ(b.glo.leap, 13);
    EXPECT_EQ(b.glo.slot, 7);
    EXPECT_EQ(b.glo.k, -5);
    EXPECT_EQ(b.glo.x, 1.5e7);
    // Pump_One shows that one block arrived; this shows that the rejected records never had a
    // block created for them.
    EXPECT_EQ(app.Total_Created(), 1);
}

TEST_F(Navigation_Adaptors, EphemerisIonosphereAndUtcReachTheHostUnchanged) {
    KeplerData* k = rig.eph_server.Malloc_Eph();
    k->prn = 21;
    k->week = 1500;
    k->toe = 345600.0;
    k->af0 = 1.25e-5;
    k->e = 0.0123;
    k->iode = 77;
    // The expected values are copied before sending, as the test does not touch a record once it
    // is handed to the server. The other two records are treated alike.
    const KeplerData eph = *k;
    rig.eph_server.Send_Eph(k);
    IONOT* i = rig.iono_server.Malloc_IONO();
    i->alpha[3] = -1.2e-7;
    i->beta[0] = 90112.0;
    // 1500 * 604800, the start of week 1500; it returns below as the block's rsec.
    i->time = 907200000;
    const IONOT iono = *i;
    rig.iono_server.Send_IONO(i);
    UTCT* u = rig.utc_server.Malloc_UTC();
    u->A0 = 1e-9;
    u->dtLS = 14;
    u->WN_LSF = 1500;
    u->DN = 7;
    u->dtLSF = 15;
    const UTCT utc = *u;
    rig.utc_server.Send_UTC(u);

    const std::vector<Received_Block> blocks = Pump();
    // Blocks arrive in the order sent, so the index tells which record each came from.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].kind, Block_Kind::Ephemeris);
    EXPECT_EQ(blocks[0].eph.prn, eph.prn);
    EXPECT_EQ(blocks[0].eph.week, eph.week);
    EXPECT_EQ(blocks[0].eph.toe, eph.toe);
    EXPECT_EQ(blocks[0].eph.af0, eph.af0);
    EXPECT_EQ(blocks[0].eph.e, eph.e);
    EXPECT_EQ(blocks[0].eph.iode, eph.iode);
    // Stays 0 although week and toe are set: the block's time is not derived from them.
    EXPECT_EQ(blocks[0].rsec, 0.0);
    EXPECT_EQ(blocks[1].kind, Block_Kind::Ionosphere);
    EXPECT_EQ(blocks[1].iono.alpha[3], iono.alpha[3]);
    EXPECT_EQ(blocks[1].iono.beta[0], iono.beta[0]);
    EXPECT_EQ(blocks[1].rsec, 907200000.0);
    EXPECT_EQ(blocks[2].kind, Block_Kind::Utc);
    EXPECT_EQ(blocks[2].utc.A0, utc.A0);
    EXPECT_EQ(blocks[2].utc.dtLS, 14);
    EXPECT_EQ(blocks[2].utc.WN_LSF, 1500);
    EXPECT_EQ(blocks[2].utc.DN, 7);
    EXPECT_EQ(blocks[2].utc.dtLSF, 15);
    Expect_All_Blocks_Ended();
}

}  // namespace
}  // namespace adaptor_test
