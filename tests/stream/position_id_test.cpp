// Position messages (PBN) and the identification reply (RID).
#include <cstring>

#include "stream/counting_decoder.h"
#include "stream/stream_test_base.h"
#include "support/param_names.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;

// The other fields keep the Position_Fix defaults, so a test can take its expected values from a
// default-constructed Position_Fix.
Position_Fix Fix(int32_t ms) {
    Position_Fix p;
    p.time_ms = ms;
    return p;
}

class Positions : public Stream_Test {};

// The decoder knows the week but has had no second yet. 500 ms leaves tow at the whole second 0,
// while the reported time keeps the fraction.
TEST_F(Positions, GiveTheSecondOfWeekAndAPosition) {
    auto d = Quiet_Z12();
    d->gps_week = 1000;
    auto r = Feed(*d, Pbn(Fix(500)));
    EXPECT_TRUE(r.reports.empty()) << r.Report_List();
    EXPECT_EQ(d->tow, 0);
    ASSERT_EQ(r.positions.size(), 1u);
    const Position& p = r.positions[0];
    // Equality, not a mask test: a flag beyond these eight fails too.
    EXPECT_EQ(p.Get_Flags(), Position::FLAG_SOLUTION | Position::FLAG_WGS | Position::FLAG_TIME |
                                 Position::FLAG_CLOCK_ERR | Position::FLAG_CLOCK_DRIFT |
                                 Position::FLAG_POINT_NUMBER | Position::FLAG_VELOCITY |
                                 Position::FLAG_PDOP);
    EXPECT_EQ(p.Get_Solution(), Solution_Type::SINGLE_POINT);
    double x, y, z, t;
    ASSERT_TRUE(p.Read_WGS(x, y, z));
    EXPECT_EQ(x, Position_Fix{}.x);
    EXPECT_EQ(y, Position_Fix{}.y);
    EXPECT_EQ(z, Position_Fix{}.z);
    ASSERT_TRUE(p.Read_Time(t));
    // 1000 weeks x 604800 s = 604800000 s, plus 500 ms.
    EXPECT_EQ(t, 604800000.5);
    // The rest of the message: clock terms and velocity as sent (single
    // precision), PDOP from hundredths, the site as the point number.
    const Position_Fix fix;
    double clock = 0, drift = 0, vx = 0, vy = 0, vz = 0, pdop = 0;
    ASSERT_TRUE(p.Read_Clock_Err(clock) && p.Read_Clock_Drift(drift));
    EXPECT_EQ(clock, fix.clock_offset);
    EXPECT_EQ(drift, fix.clock_drift);
    ASSERT_TRUE(p.Read_Velocity(vx, vy, vz));
    EXPECT_EQ(vx, fix.vx);
    EXPECT_EQ(vz, fix.vz);
    ASSERT_TRUE(p.Read_Pdop(pdop));
    EXPECT_DOUBLE_EQ(pdop, fix.pdop / 100.0);
    char site[9];
    ASSERT_TRUE(p.Read_Point_Number(site));
    EXPECT_EQ(std::string(site), fix.site);
}

TEST_F(Positions, TurnTheWeek) {
    auto d = Quiet_Z12();
    d->gps_week = 1000;
    // A week has 604800000 ms, so the fixes lie 100 ms before and 100 ms after its end. The fall
    // from 604799900 to 100 is what moves gps_week from 1000 to 1001.
    auto r = Feed(*d, Join({Pbn(Fix(604799900)), Pbn(Fix(100))}));
    ASSERT_EQ(r.positions.size(), 2u);
    EXPECT_EQ(d->gps_week, 1001);
    EXPECT_EQ(d->tow, 0);
    double t;
    r.positions[1].Read_Time(t);
    EXPECT_EQ(t, 1001 * 604800.0 + 0.1);
}

TEST_F(Positions, WithABadChecksumChangeNothing) {
    auto d = Quiet_Z12();
    // 77 differs from the 5 s in the message, so a tow still at 77 shows that the rejected fix was
    // not applied.
    Set_Time(*d, 1000, 77);
    auto r = Feed(*d, Pbn(Fix(5000), Checksum::Bad));
    ASSERT_EQ(r.Count(203), 1);
    const Report rep = r.With(203)[0];
    EXPECT_EQ(rep.code, 43);
    EXPECT_EQ(rep.status, 3);
    // 0x0101 is 257; the minus sign shows that the report gives the calculated sum less the sent
    // one.
    EXPECT_EQ(rep.args[3], "-257");  // the fixture adds 0x0101 to the sum
    EXPECT_EQ(d->tow, 77);
    EXPECT_TRUE(r.positions.empty());
    EXPECT_EQ(d->Pos_Server::GetCount(), 0u);
}

TEST_F(Positions, BeforeTheWeekIsKnownSetOnlyTheSecond) {
    auto d = Quiet_Z12();
    // No Set_Time here, so the week is unknown. Tags count 0.05 s, and 2000 x 0.05 = 100 s is also
    // the second of the position.
    auto r = Feed(*d, Join({Mpc(Sat_Obs(2000, 0, 3)), Pbn(Fix(100000))}));
    EXPECT_EQ(d->tow, 100);
    EXPECT_TRUE(r.positions.empty());
    // The observation's tag makes the first report and the position the second, hence index 1
    // below.
    ASSERT_EQ(r.Count(239), 2) << r.Report_List();
    EXPECT_EQ(r.With(239)[1].args, std::vector<std::string>{"GPS week not yet known"});
    EXPECT_EQ(+d->pbn_record.raw_count, 1);  // the raw list stays
}

TEST_F(Positions, KeepTheirRecordForTheRawFileAndEmptyTheRawList) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 99);
    Position_Fix fix = Fix(100000);
    fix.site = "S1te";
    fix.pdop = 321;
    // Tag 1980 is 99 s, the second set above, so the epoch of two satellites can be dated. The
    // position that follows closes it, which brings raw_count back to 0.
    Feed(*d, Join({Epoch_Mpc(1980, {3, 5}), Pbn(fix)}));
    const PBN_RECORD& rec = d->pbn_record;
    EXPECT_EQ(std::string(rec.site, 4), "S1te");
    // Unary plus passes a copy: EXPECT_EQ takes its arguments by reference, and a packed field
    // cannot be bound to one.
    EXPECT_EQ(+rec.tow, 100.0);
    EXPECT_EQ(+rec.x, fix.x);
    EXPECT_EQ(+rec.y, fix.y);
    EXPECT_EQ(+rec.z, fix.z);
    EXPECT_EQ(+rec.vx, fix.vx);
    EXPECT_EQ(+rec.vy, fix.vy);
    EXPECT_EQ(+rec.vz, fix.vz);
    EXPECT_EQ(+rec.clock_offset, static_cast<double>(fix.clock_offset));
    EXPECT_EQ(+rec.clock_drift, static_cast<double>(fix.clock_drift));
    // The record keeps the hundredths as sent; only the reported Position divides them by 100.
    EXPECT_EQ(+rec.pdop, 321);
    EXPECT_EQ(+rec.raw_count, 0);
}

// The test clock and the position times advance together. The almanac request is not repeated
// after 31 s but is after 32 s; the UTC request is not repeated after 32 s but is after 62 s.
TEST_F(Positions, AskForAlmanacAndUtcUntilTheyArrive) {
    Counting_Decoder<Ashtech_Z12> d(false);
    Set_Time(d, 1400, 99);
    Feed(d, Pbn(Fix(100000)));
    EXPECT_EQ(d.almanac_requests, 1);
    EXPECT_EQ(d.utc_requests, 1);
    clock.Advance(31);
    Feed(d, Pbn(Fix(131000)));
    EXPECT_EQ(d.almanac_requests, 1);
    clock.Advance(1);
    Feed(d, Pbn(Fix(132000)));
    EXPECT_EQ(d.almanac_requests, 2);
    EXPECT_EQ(d.utc_requests, 1);
    clock.Advance(30);
    Feed(d, Pbn(Fix(162000)));
    EXPECT_EQ(d.utc_requests, 2);

    // Constructed with true, the decoder sends neither request for the same position. Counts
    // cannot be negative, so a sum of 0 covers both.
    Counting_Decoder<Ashtech_Z12> quiet(true);
    Set_Time(quiet, 1400, 99);
    Feed(quiet, Pbn(Fix(100000)));
    EXPECT_EQ(quiet.almanac_requests + quiet.utc_requests, 0);
}

TEST_F(Positions, SuperviseTheRecordingInterval) {
    Counting_Decoder<Ashtech_Z12> d(true);
    Set_Time(d, 1400, 0);
    d.interval_ms = 1000;
    // Feeds one position and returns how many 213 reports it caused; the decoder's state carries
    // over from call to call.
    auto feed_at = [&](int32_t ms) { return Feed(d, Pbn(Fix(ms))).Count(213); };
    // Two seconds apart: the third mismatch in a row sends the interval again.
    EXPECT_EQ(feed_at(2000) + feed_at(4000), 0);
    // Two positions made two misses, so the first one counts as well.
    EXPECT_EQ(d.interval_misses, 2);
    auto r = Feed(d, Pbn(Fix(6000)));
    ASSERT_EQ(r.Count(213), 1);
    EXPECT_EQ(r.With(213)[0].args, (std::vector<std::string>{"2000", "1000"}));
    EXPECT_EQ(r.With(213)[0].code, 49);
    EXPECT_EQ(d.sample_rates, std::vector<unsigned long>{1000});
    // The count restarts below zero, which holds off the next resend: -4 + 7 = 3, the same limit
    // as before.
    EXPECT_EQ(d.interval_misses, -4);
    EXPECT_EQ(d.pbn_interval_ms, 2000);
    // From -4 it takes seven more.
    int reports = 0;
    // The positions from 8000 to 18000 ms bring the count from -4 to 2; the one at 20000 ms
    // reaches 3 and reports.
    for (int n = 1; n <= 6; ++n) reports += feed_at(6000 + 2000 * n);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(feed_at(20000), 1);
    // The set interval clears the count.
    EXPECT_EQ(feed_at(21000), 0);
    EXPECT_EQ(d.interval_misses, 0);
    // The step back at the turn of the week keeps its sign.
    d.pbn_last_ms = 604799000;
    // 0 - 604799000 is stored without adding a week, so it differs from 1000 and counts as one
    // miss.
    Feed(d, Pbn(Fix(0)));
    EXPECT_EQ(d.pbn_interval_ms, -604799000);
    EXPECT_EQ(d.interval_misses, 1);
}

struct Rid_Case {
    const char* text;
    int model;
    int raw_strength;
    const char* model_text;
    const char* board;  // null: left as it was
    const char* firmware;
    uint16_t field;
    uint8_t blocks;
};

class Identification : public Stream_Test, public ::testing::WithParamInterface<Rid_Case> {};

// Reads a text field of the raw file header up to its first zero byte, or 10 bytes if there is
// none, so an unterminated field does not run on further.
std::string Header_Text(const Ashtech& d, int offset) {
    return std::string(reinterpret_cast<const char*>(d.b_header + offset),
                       strnlen(reinterpret_cast<const char*>(d.b_header + offset), 10));
}

TEST_P(Identification, SetsModelFirmwareAndTheRawFileHeader) {
    const Rid_Case& c = GetParam();
    std::unique_ptr<Ashtech_CA12> d(Ashtech_CA12::Construct(true));
    // Six of the seven rows expect a model other than 3, so they show that the reply changes it.
    d->model = 3;
    // Four bytes include the terminator. Rows with a null board must find this text unchanged.
    std::memcpy(d->b_header + B_Header_Layout::BOARD, "N/A", 4);
    auto r = Feed(*d, Rid(c.text));
    ASSERT_EQ(r.Count(236), 1) << r.Report_List();
    const std::string letters(c.text, 2);
    EXPECT_EQ(r.With(236)[0].args, (std::vector<std::string>{letters, c.firmware}));
    EXPECT_EQ(d->model, c.model);
    EXPECT_EQ(d->raw_signal_strength, c.raw_strength);
    EXPECT_EQ(d->Receiver_Type_Text(), c.model_text);
    EXPECT_EQ(d->Firmware_Version_Text(), c.firmware);
    // The first letter is the low byte: "G2" gives 0x47 | 0x32 << 8 = 0x3247.
    EXPECT_EQ(d->rid_type, (uint16_t)(c.text[0] | c.text[1] << 8));
    EXPECT_EQ(d->rid_received, 1);
    EXPECT_EQ(d->b_header[B_Header_Layout::HEADER_BYTE], 3);
    EXPECT_EQ(Header_Text(*d, B_Header_Layout::MODEL), c.model_text);
    EXPECT_EQ(Header_Text(*d, B_Header_Layout::BOARD), c.board ? c.board : "N/A");
    EXPECT_EQ(Header_Text(*d, B_Header_Layout::FIRMWARE), c.firmware);
    EXPECT_EQ(d->b_header[B_Header_Layout::FIELD_16], c.field);  // little-endian
    EXPECT_EQ(d->b_header[B_Header_Layout::FIELD_16 + 1], 0);
    EXPECT_EQ(d->b_header[B_Header_Layout::BLOCKS], c.blocks);
}

// The gi99 and GJ00 rows stand on either side of the change in raw_strength, whatever the case of
// the letters: in plain ASCII order gi99 would come after GJ00. The texts hold commas, which gtest
// does not accept in test names, so Param_Name makes the names.
INSTANTIATE_TEST_SUITE_P(
    Rows, Identification,
    ::testing::Values(Rid_Case{"G2,GJ00", 1, 1, "G2-XII", nullptr, "GJ00", 1, 1},
                      Rid_Case{"G2,gi99", 1, 0, "G2-XII", nullptr, "gi99", 1, 1},
                      Rid_Case{"G2,gk00", 1, 1, "G2-XII", nullptr, "gk00", 1, 1},
                      Rid_Case{"SC,CB00", 2, 0, "L-XII", nullptr, "CB00", 1, 1},
                      Rid_Case{"18,AB,ZC12", 4, 1, "Z-XVIII", nullptr, "ZC12", 1, 3},
                      Rid_Case{"UZ,AB,UC00,123456789", 3, 1, "UZ-12", "0A12", "UC00", 3, 3},
                      Rid_Case{"ZM,30,4PRT,C50,1C00", 0, 0, "Z-XII3", "1C00", "4PRT", 3, 3}),
    [](const auto& info) { return test_support::Param_Name(info.param.text); });

// Both replies are broken after their two letters: the first runs into the "$" of the position,
// the second has ";" for the comma. Each gives its own 252 report.
TEST_F(Positions, IdentificationWithoutItsCommaIsPutBackAndFails) {
    std::unique_ptr<Ashtech_CA12> d(Ashtech_CA12::Construct(true));
    Set_Time(*d, 1400, 99);
    // The "$" where the comma is due is put back: the position after it is read.
    auto r = Feed(*d, Join({wire::From_Text("$PASHR,RID,G2"), Pbn(Fix(100000)),
                            wire::From_Text("$PASHR,RID,ZM;30,4PRT,C50,1C00\r\n")}));
    ASSERT_EQ(r.Count(252), 2) << r.Report_List();
    for (const auto& rep : r.With(252)) {
        EXPECT_EQ(rep.args, (std::vector<std::string>{"PASHR,", "RID,"}));
        EXPECT_EQ(rep.code, 48);
    }
    // Had the "$" been consumed, the position message would have lost its start and this count
    // would be 0.
    EXPECT_EQ(r.positions.size(), 1u);
    // Neither reply took effect: G2 would have set model 1 and ZM model 0.
    EXPECT_EQ(d->model, 2);
    EXPECT_EQ(d->rid_received, 0);
    EXPECT_EQ(d->Receiver_Type_Text(), "UNKNOWN");
}

}  // namespace
