// The GPS and GLONASS navigation replies (SNV, SAL, ION, SNG) from bytes
// assembled by hand after the documented message layouts, independently of
// the message encoders, through the real framer: every field lands in its
// place, in its unit. Receiver time: week 1459, second 66944
// (2007-12-23 18:35:44 GPS time); GPS-UTC 14 s from the ION message.
#include <initializer_list>
#include <string>

#include "navigation/nav_fixture.h"
#include "platform/kernel/stream_source.h"

namespace {

constexpr double SC = 3.1415926535898;  // semicircles to radians, as documented

// "$PASHR,SNV," and the body, big-endian, offset and field per line.
const wire::Bytes SNV_BODY = {
    0x05, 0xB3,                                      //   0 week 1459
    0x00, 0x01, 0x04, 0x28,                          //   2 tow 66600 s
    0xB2, 0x48, 0x00, 0x00,                          //   6 tgd -1.1641532e-08 s
    0x00, 0x00, 0x01, 0x2C,                          //  10 iodc 300
    0x00, 0x00, 0xFD, 0x20,                          //  14 toc 64800 s
    0xA7, 0x80, 0x00, 0x00,                          //  18 af2 -3.5527137e-15 s/s2
    0xA9, 0x80, 0x00, 0x00,                          //  22 af1 -5.684342e-14 s/s
    0x36, 0xA5, 0x38, 0xD7,                          //  26 af0 4.924e-06 s
    0x00, 0x00, 0x00, 0x2C,                          //  30 iode 44
    0x30, 0xC8, 0x00, 0x00,                          //  34 deltan 1.4551915e-09 semicircles/s
    0x3F, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  38 m0 0.25 semicircles
    0x3F, 0x71, 0x44, 0x2A, 0xD2, 0x3B, 0xA1, 0x97,  //  46 e 0.0042154
    0x40, 0xB4, 0x21, 0x99, 0x99, 0x99, 0x99, 0x9A,  //  54 roota 5153.6 m^0.5
    0x00, 0x01, 0x19, 0x40,                          //  62 toe 72000 s
    0x32, 0x60, 0x00, 0x00,                          //  66 cic 1.3038516e-08 rad
    0x43, 0x66, 0x80, 0x00,                          //  70 crc 230.5 m
    0xB3, 0xA0, 0x00, 0x00,                          //  74 cis -7.4505806e-08 rad
    0x41, 0x8A, 0x00, 0x00,                          //  78 crs 17.25 m
    0x35, 0xA5, 0x00, 0x00,                          //  82 cuc 1.2293458e-06 rad
    0x37, 0x07, 0x18, 0x52,                          //  86 cus 8.0522895e-06 rad
    0xBF, 0xD9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A,  //  90 omega0 -0.4 semicircles
    0x3F, 0xD4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  98 omega 0.3125 semicircles
    0x3F, 0xD3, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,  // 106 i0 0.3046875 semicircles
    0xB1, 0x2B, 0xCC, 0x77,                          // 114 omegadot -2.5e-09 semicircles/s
    0x2F, 0x09, 0x70, 0x5F,                          // 118 idot 1.25e-10 semicircles/s
    0x00, 0x02,                                      // 122 accuracy 2
    0x00, 0x00,                                      // 124 health 0
    0x00, 0x00,                                      // 126 fit 0
    0x10,                                            // 128 prn - 1 PRN 17
    0x00,                                            // 129 reserved
    0xBB, 0x24,  // 130 checksum, the sum of the 65 words before it
};

// "$PASHR,SAL," and the body, big-endian, offset and field per line.
const wire::Bytes SAL_BODY = {
    0x00, 0x10,                                      //   0 prn - 1 PRN 17
    0x00, 0x3F,                                      //   2 health 63
    0x3B, 0x8A, 0x20, 0x00,                          //   4 e 0.0042152405
    0x00, 0x06, 0x30, 0x00,                          //   8 toa 405504 s
    0x3E, 0x9B, 0xFD, 0x80,                          //  12 i0 0.30466843 semicircles
    0xB1, 0x2E, 0x50, 0x20,                          //  16 omegadot -2.5365879e-09 semicircles/s
    0x40, 0xB4, 0x21, 0x9C, 0xA0, 0x00, 0x00, 0x00,  //  20 roota 5153.61181640625 m^0.5
    0xBF, 0xD9, 0x9D, 0x13, 0xFF, 0xFF, 0xFF, 0xFF,  //  28 omega0 -0.400212287902832 semicircles
    0x3F, 0xD3, 0xF8, 0x57, 0x80, 0x00, 0x00, 0x00,  //  36 omega 0.3120325803756714 semicircles
    0x3F, 0xCF, 0xF1, 0xF5, 0x00, 0x00, 0x00, 0x00,  //  44 m0 0.24957144260406494 semicircles
    0x38, 0x4E, 0x00, 0x00,                          //  52 af0 4.9114227e-05 s
    0x2C, 0x80, 0x00, 0x00,                          //  56 af1 3.6379788e-12 s/s
    0x00, 0xB3,                                      //  60 almanac week 1459 mod 256
    0x05, 0xB3,                                      //  62 message week 1459
    0x00, 0x01, 0x05, 0x54,                          //  64 message second of week 66900
    0x82, 0xF9,  //  68 checksum, the sum of the 34 words before it
};

// "$PASHR,ION," and the body, big-endian, offset and field per line.
const wire::Bytes ION_BODY = {
    0x32, 0x40, 0x00, 0x00,                          //   0 alpha0 1.1175871e-08 s
    0x32, 0x80, 0x00, 0x00,                          //   4 alpha1 1.4901161e-08 s/semicircle
    0xB3, 0x80, 0x00, 0x00,                          //   8 alpha2 -5.9604645e-08
    0xB4, 0x00, 0x00, 0x00,                          //  12 alpha3 -1.1920929e-07
    0x47, 0xB0, 0x00, 0x00,                          //  16 beta0 90112 s
    0x46, 0x80, 0x00, 0x00,                          //  20 beta1 16384
    0xC8, 0x40, 0x00, 0x00,                          //  24 beta2 -196608
    0xC7, 0x80, 0x00, 0x00,                          //  28 beta3 -65536
    0x3C, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  32 A1 3.552713678800501e-15 s/s
    0xBE, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  40 A0 -2.7939677238464355e-09 s
    0x00, 0x06, 0x30, 0x00,                          //  48 tot 405504 s
    0x01, 0xB3,                                      //  52 WNt 435: week 1459 modulo 1024
    0x00, 0x0E,                                      //  54 dtLS 14 s
    0x01, 0x4B,                                      //  56 WN_LSF 331: week 1355 modulo 1024
    0x00, 0x07,                                      //  58 DN 7
    0x00, 0x0E,                                      //  60 dtLSF 14 s
    0x05, 0xB3,                                      //  62 week 1459
    0x00, 0x01, 0x05, 0x40,                          //  64 second of week 66880
    0x05, 0xB3,                                      //  68 reception week 1459
    0x00, 0x01, 0x05, 0x54,                          //  70 reception second 66900
    0x2E, 0x6B,  //  74 checksum, the sum of the 37 words before it
};

// "$PASHR,SNG," and the body, big-endian, offset and field per line.
const wire::Bytes SNG_BODY = {
    0x00, 0x12, 0xD6, 0x87,                          //   0 word 1 1234567
    0xFF, 0xFE,                                      //   4 word 2 -2
    0x00, 0x01, 0x2E, 0x58,                          //   6 tb 77400 s of the GLONASS day: 18:30 UTC
    0xB7, 0x4E, 0x40, 0x00,                          //  10 clock term 1 -1.2293458e-05
    0x2B, 0x80, 0x00, 0x00,                          //  14 clock term 2 9.094947e-13
    0x40, 0xC8, 0x1C, 0xD6, 0xE0, 0x00, 0x00, 0x00,  //  18 x 12345.6787109375 km
    0xC0, 0xD3, 0x69, 0x22, 0xC0, 0x00, 0x00, 0x00,  //  26 y -19876.54296875 km
    0x40, 0xBD, 0xE6, 0x52, 0x40, 0x00, 0x00, 0x00,  //  34 z 7654.3212890625 km
    0x3F, 0xA0, 0x00, 0x00,                          //  42 vx 1.25 km/s
    0x40, 0x20, 0x00, 0x00,                          //  46 vy 2.5 km/s
    0xC0, 0x48, 0x00, 0x00,                          //  50 vz -3.125 km/s
    0x31, 0x00, 0x00, 0x00,                          //  54 ax 1.8626451e-09 km/s2
    0xB1, 0x40, 0x00, 0x00,                          //  58 ay -2.7939677e-09 km/s2
    0x30, 0x80, 0x00, 0x00,                          //  62 az 9.3132257e-10 km/s2
    0x3E, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  //  66 term 3 4.656612873077393e-09
    0xC8,                                            //  74 byte 1 200
    0xFD,                                            //  75 byte 2 -3
    0xFB,                                            //  76 byte 3 -5
    0xFE,                                            //  77 k -2
    0x00, 0x09,                                      //  78 slot 9
    0x0A, 0x61,  //  80 checksum: the words, with (byte 1 + byte 3) x 256 + byte 2 + k
};

wire::Bytes Framed(const char* tag, const wire::Bytes& body) {
    const std::string header = std::string("$PASHR,") + tag + ",";
    wire::Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    return bytes;
}

class Hand_Assembled : public nav_test::Nav_Fixture<Ashtech_GG24> {
  protected:
    // The messages one after the other through the framer, in chunks of 7.
    void Decode(std::initializer_list<wire::Bytes> messages) {
        wire::Bytes stream;
        for (const wire::Bytes& m : messages) stream.insert(stream.end(), m.begin(), m.end());
        Memory_Source memory(stream, Stream_Source::Mode::Synchronous, 7);
        memory.Connect(&decoder);
        memory.Work();
        memory.Stop();
        memory.Disconnect();
    }
};

TEST_F(Hand_Assembled, SnvFillsEveryEphemerisField) {
    ASSERT_EQ(SNV_BODY.size(), 132u);
    Decode({Framed("SNV", SNV_BODY)});
    ASSERT_EQ(ephs.Count(), 1u) << reports.Dump();
    const KeplerData k = ephs.Records()[0];
    EXPECT_EQ(k.prn, 17);
    EXPECT_EQ(k.week, 1459);
    EXPECT_EQ(k.tow, 66600);
    EXPECT_EQ(k.toe, 72000);
    EXPECT_EQ(k.toc, 64800);
    EXPECT_EQ(k.iodc, 300);
    EXPECT_EQ(k.iode, 44);
    EXPECT_EQ(k.accuracy, 2);
    EXPECT_EQ(k.health, 0);
    EXPECT_EQ(k.tgd, double(-1.1641532e-08f));
    EXPECT_EQ(k.af2, double(-3.5527137e-15f));
    EXPECT_EQ(k.af1, double(-5.684342e-14f));
    EXPECT_EQ(k.af0, double(4.924e-06f));
    EXPECT_EQ(k.e, 0.0042154);
    EXPECT_EQ(k.a, 5153.6 * 5153.6);
    EXPECT_DOUBLE_EQ(k.m0, 0.25 * SC);
    EXPECT_DOUBLE_EQ(k.omega0, -0.4 * SC);
    EXPECT_DOUBLE_EQ(k.omega, 0.3125 * SC);
    EXPECT_DOUBLE_EQ(k.i0, 0.3046875 * SC);
    EXPECT_DOUBLE_EQ(k.deltan, double(1.4551915e-09f) * SC);
    EXPECT_DOUBLE_EQ(k.omegadot, double(-2.5e-09f) * SC);
    EXPECT_DOUBLE_EQ(k.idot, double(1.25e-10f) * SC);
    // The harmonic terms in their message order: cic, crc, cis, crs, cuc, cus.
    EXPECT_EQ(k.cic, double(1.3038516e-08f));
    EXPECT_EQ(k.crc, 230.5);
    EXPECT_EQ(k.cis, double(-7.4505806e-08f));
    EXPECT_EQ(k.crs, 17.25);
    EXPECT_EQ(k.cuc, double(1.2293458e-06f));
    EXPECT_EQ(k.cus, double(8.0522895e-06f));
    EXPECT_EQ(reports.Count(203), 0) << "the hand-made checksum holds";
}

TEST_F(Hand_Assembled, SalFillsEveryAlmanacField) {
    ASSERT_EQ(SAL_BODY.size(), 70u);
    Decode({Framed("SAL", SAL_BODY)});
    ASSERT_EQ(alms.Count(), 1u) << reports.Dump();
    const almanac a = alms.Records()[0];
    EXPECT_EQ(a.prn, 17);
    EXPECT_EQ(a.health, 63);
    EXPECT_EQ(a.week, 1459) << "almanac week 179 (1459 mod 256) in message week 1459";
    EXPECT_EQ(a.toa, 405504);
    EXPECT_EQ(a.e, double(0.0042152405f));
    EXPECT_DOUBLE_EQ(a.i0, double(0.30466843f) * SC);
    EXPECT_DOUBLE_EQ(a.omegadot, double(-2.5365879e-09f) * SC);
    EXPECT_EQ(a.roota, 5153.61181640625) << "not squared";
    EXPECT_DOUBLE_EQ(a.omega0, -0.400212287902832 * SC);
    EXPECT_DOUBLE_EQ(a.omega, 0.3120325803756714 * SC);
    EXPECT_DOUBLE_EQ(a.m0, 0.24957144260406494 * SC);
    EXPECT_DOUBLE_EQ(a.af0, double(4.9114227e-05f) * 1e9);
    EXPECT_DOUBLE_EQ(a.af1, double(3.6379788e-12f) * 1e9);
    EXPECT_EQ(a.trecv, 1459 * 604800 + nav_test::TOW);
}

TEST_F(Hand_Assembled, IonFillsTheIonosphereAndUtcParameters) {
    ASSERT_EQ(ION_BODY.size(), 76u);
    Decode({Framed("ION", ION_BODY)});
    ASSERT_EQ(utcs.Count(), 1u) << reports.Dump();
    ASSERT_EQ(ionos.Count(), 1u);
    const UTCT u = utcs.Records()[0];
    EXPECT_EQ(u.A0, -2.7939677238464355e-09);
    EXPECT_EQ(u.A1, 3.552713678800501e-15);
    EXPECT_EQ(u.tot, 405504);
    EXPECT_EQ(u.WNt, 1459) << "435 sent";
    EXPECT_EQ(u.dtLS, 14);
    EXPECT_EQ(u.WN_LSF, 1355) << "331 sent";
    EXPECT_EQ(u.DN, 7);
    EXPECT_EQ(u.dtLSF, 14);
    EXPECT_EQ(u.time, 1459 * 604800 + nav_test::TOW);
    const IONOT i = ionos.Records()[0];
    const float alpha[] = {1.1175871e-08f, 1.4901161e-08f, -5.9604645e-08f, -1.1920929e-07f};
    const float beta[] = {90112.0f, 16384.0f, -196608.0f, -65536.0f};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(i.alpha[n], double(alpha[n])) << "alpha" << n;
        EXPECT_EQ(i.beta[n], double(beta[n])) << "beta" << n;
    }
    EXPECT_EQ(i.time, u.time);
}

TEST_F(Hand_Assembled, SngAfterTheLeapSecondsFillsEveryGlonassEphemerisField) {
    ASSERT_EQ(SNG_BODY.size(), 82u);
    Decode({Framed("ION", ION_BODY), Framed("SNG", SNG_BODY)});
    ASSERT_EQ(glo_ephs.Count(), 1u) << reports.Dump();
    const GlonassEph g = glo_ephs.Records()[0];
    EXPECT_EQ(g.x, 12345678.7109375);
    EXPECT_EQ(g.y, -19876542.96875);
    EXPECT_EQ(g.z, 7654321.2890625);
    EXPECT_EQ(g.vx, 1250.0);
    EXPECT_EQ(g.vy, 2500.0);
    EXPECT_EQ(g.vz, -3125.0);
    EXPECT_FLOAT_EQ(g.ax, 1.8626451e-06f);
    EXPECT_FLOAT_EQ(g.ay, -2.7939677e-06f);
    EXPECT_FLOAT_EQ(g.az, 9.3132257e-07f);
    EXPECT_EQ(g.term3, 4.656612873077393e-09);
    EXPECT_EQ(g.clock1, -1.2293458e-05f);
    EXPECT_EQ(g.clock2, 9.094947e-13f);
    // tb 18:30 UTC + 14 s is 18:30:14 GPS time of the receiver's day.
    EXPECT_EQ(g.tod, 77400 + 14 - 10800);
    EXPECT_EQ(g.tref, 1459 * 604800 + 66614);
    EXPECT_EQ(g.trecv, 1459 * 604800 + nav_test::TOW);
    EXPECT_EQ(g.leap, 14);
    EXPECT_EQ(g.slot, 9);
    EXPECT_EQ(g.k, -2);
    EXPECT_EQ(g.byte3, 251) << "-5 as a byte";
    EXPECT_EQ(g.byte1, 200);
    EXPECT_EQ(reports.Count(203), 0) << "the hand-made checksum holds";
}

}  // namespace
