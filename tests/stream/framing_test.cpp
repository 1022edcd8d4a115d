// Framing: synchronisation, tags, replies, byte needs and resynchronisation.
#include <algorithm>
#include <cstring>

#include "stream/counting_decoder.h"
#include "stream/stream_test_base.h"
#include "support/param_names.h"
#include "support/recording_port.h"

namespace {

using namespace ashtech_messages;
using ashtech_feed::Feed;
using Mode = Stream_Source::Mode;

// Checks how the decoder finds messages in a byte stream and what it does between them. The stream
// tests join hand-built messages and noise into one byte string, run it through a decoder with
// Feed, and compare the reports, epochs and positions that come back, along with fields left in
// the decoder. Where a test depends on message times, Set_Time gives the decoder its week and
// second before Feed. The timing tests send start, tick and idle codes straight to the decoder and
// move the fixture's clock by hand to find when a query is repeated. The last test covers the
// big-endian field readers.
Position_Fix Fix(int32_t ms) {
    Position_Fix p;
    p.time_ms = ms;
    return p;
}

class Framing : public Stream_Test {};

TEST_F(Framing, StrayBytesNmeaAcknowledgementsAndSatRepliesAreSkippedSilently) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    wire::Bytes stream = Join({
        wire::From_Text("\x01\x02 noise $ $$ PASH\r\n"),
        Nmea("GPGGA,183530.00,2037.76012,N,08704.07373,W,1,03,2.2,072.35,M,-13.9,M,,"),
        Ack(),
        wire::From_Text("\r\n"),
        Sat("03,28,139,38,46,U,10,193,17,50,U"),
        Nmea("GPGSA,A,2,02,10,28,,,,,,,,,,02.2,02.2,"),
        Pbn(Fix(200000)),
    });
    auto r = Feed(*d, stream);
    EXPECT_TRUE(r.reports.empty()) << r.Report_List();
    ASSERT_EQ(r.positions.size(), 1u);
    EXPECT_TRUE(d->header_seen);
}

TEST_F(Framing, NakIsReportedOnceAndDecodingGoesOn) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    auto r = Feed(*d, Join({Nak(), Pbn(Fix(200000))}));
    EXPECT_EQ(r.Count(271), 1) << r.Report_List();
    EXPECT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.positions.size(), 1u);
}

TEST_F(Framing, UnknownTagsAreReportedWithTheirBytes) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    // The fourth tag byte decides between the two reports: "XYZ," ends in a comma and gives 201
    // with all four bytes, while "ABC" is followed by a carriage return and gives 233 with the
    // three letters only.
    auto r = Feed(*d, Join({wire::From_Text("$PASHR,XYZ,1,2,3*00\r\n"),
                            wire::From_Text("$PASHR,ABC\r\n"), Pbn(Fix(200000))}));
    ASSERT_EQ(r.Count(201), 1) << r.Report_List();
    EXPECT_EQ(r.With(201)[0].args, std::vector<std::string>{"XYZ,"});
    EXPECT_EQ(r.With(201)[0].code, 37);
    ASSERT_EQ(r.Count(233), 1);
    EXPECT_EQ(r.With(233)[0].args, std::vector<std::string>{"ABC"});
    EXPECT_EQ(r.positions.size(), 1u);
}

TEST_F(Framing, TagCutShortAtTheEndIsReported) {
    auto d = Quiet_Z12();
    // The input ends after two of the four tag bytes, so the report can name only "MP".
    auto r = Feed(*d, wire::From_Text("$PASHR,MP"));
    ASSERT_EQ(r.Count(200), 1) << r.Report_List();
    EXPECT_EQ(r.With(200)[0].args, (std::vector<std::string>{"77", "MP"}));
}

// The tag includes its comma and the body is given whole; the test itself cuts the body, so it
// must not be empty.
struct Truncated_Case {
    const char* tag;
    wire::Bytes body;
    int code;
};

class Truncated_Body : public Framing, public ::testing::WithParamInterface<Truncated_Case> {};

TEST_P(Truncated_Body, IsReportedWithTheCodeOfItsTag) {
    const Truncated_Case& c = GetParam();
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    wire::Bytes cut = c.body;
    // One missing byte is enough to make a body short: "B,5" becomes "B,", which must give report
    // 252 with code 48 and not a port without a speed.
    cut.pop_back();
    // The intact fix goes first because the cut message has to end the stream; any bytes after it
    // would be taken for the missing part of its body.
    wire::Bytes stream = Pbn(Fix(200000));
    wire::Text(stream, std::string("$PASHR,") + c.tag);
    wire::Append(stream, cut);
    auto r = Feed(*d, stream);
    ASSERT_EQ(r.Count(252), 1) << r.Report_List();
    EXPECT_EQ(r.With(252)[0].args, (std::vector<std::string>{"PASHR,", c.tag}));
    EXPECT_EQ(r.With(252)[0].code, c.code);
    EXPECT_EQ(r.positions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OwnReaders, Truncated_Body,
                         ::testing::Values(Truncated_Case{"MPC,", Mpc_Body(Sat_Obs(100, 0, 5)), 39},
                                           Truncated_Case{"MCA,", Mca_Body(Sat_Obs(100, 0, 5)), 39},
                                           Truncated_Case{"PBN,", Pbn_Body(Fix(1000)), 40},
                                           Truncated_Case{
                                               "RID,", wire::From_Text("ZM,30,4PRT,C50,1C00"), 48},
                                           Truncated_Case{"PRT,", wire::From_Text("B,5"), 48}),
                         [](const auto& info) { return test_support::Param_Name(info.param.tag); });

TEST_F(Framing, BadChecksumsAreReportedAndTheNextMessagesDecoded) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 100);
    // Tags count in units of 50 ms, so 2102 is second 105.1, the same instant as the fix at 105100
    // ms. The three damaged messages must leave nothing behind: the one epoch starts with
    // satellite 7 and only the last fix arrives.
    auto r = Feed(
        *d, Join({Mpc(Sat_Obs(2100, 0, 5), Checksum::Bad), Mca(Sat_Obs(2101, 0, 6), Checksum::Bad),
                  Pbn(Fix(100000), Checksum::Bad), Mpc(Sat_Obs(2102, 0, 7)), Pbn(Fix(105100))}));
    auto bad_obs = r.With(209);
    ASSERT_EQ(bad_obs.size(), 2u) << r.Report_List();
    EXPECT_EQ(bad_obs[0].args[0], "MPC,");
    EXPECT_EQ(bad_obs[1].args[0], "MCA,");
    for (const auto& rep : bad_obs) {
        EXPECT_EQ(rep.code, 43);
        EXPECT_EQ(rep.status, 3);
        // The last argument is the signed difference of the two before it, so it may be negative.
        EXPECT_EQ(std::stoi(rep.args[3]), std::stoi(rep.args[1]) - std::stoi(rep.args[2]));
    }
    ASSERT_EQ(r.Count(203), 1);
    EXPECT_EQ(r.With(203)[0].args[0], "PBN,");
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadUint8Obs(4, 0), 7);
    EXPECT_EQ(r.positions.size(), 1u);
}

// A report of 0 means that the body is accepted. For a refused body the letter and speed stay
// blank, even where one of them was valid: "B,x" must not leave 'B' behind, so both are stored or
// neither.
struct Port_Case {
    const char* body;
    char letter;
    char speed;
    int report;
};

class Port_Reply : public Framing, public ::testing::WithParamInterface<Port_Case> {};

TEST_P(Port_Reply, SetsPortOrReportsTheBadByte) {
    const Port_Case& c = GetParam();
    auto d = Quiet_Z12();
    auto r = Feed(*d, Prt(c.body));
    EXPECT_EQ(d->port_letter, c.letter);
    EXPECT_EQ(d->port_speed_code, c.speed);
    if (c.report) {
        ASSERT_EQ(r.Count(c.report), 1) << r.Report_List();
        EXPECT_EQ(r.With(c.report)[0].args.back(), "PRT,");
        EXPECT_EQ(r.With(c.report)[0].code, 48);
    } else {
        EXPECT_TRUE(r.reports.empty()) << r.Report_List();
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, Port_Reply,
                         ::testing::Values(Port_Case{"B,5", 'B', '5', 0},
                                           Port_Case{"D,9", 'D', '9', 0},
                                           Port_Case{"E,5", ' ', ' ', 242},
                                           Port_Case{"B;5", ' ', ' ', 241},
                                           Port_Case{"B,x", ' ', ' ', 240}),
                         [](const auto& info) {
                             std::string body = info.param.body;
                             // Spelling out the semicolon keeps the names of "B,5" and "B;5"
                             // apart, since the names of one suite must be unique.
                             if (const auto at = body.find(';'); at != std::string::npos)
                                 body.replace(at, 1, " semicolon ");
                             return test_support::Param_Name(body);
                         });

TEST_F(Framing, VersionBannerGivesItsNumber) {
    // One-byte chunks split the banner at every position, while 65536 delivers it in one piece.
    // The number is read as decimal despite its leading zero: "  0114" gives 114, not octal 76.
    for (size_t chunk : {size_t{1}, size_t{65536}}) {
        auto d = Quiet_Z12();
        Feed(*d, Banner("  0114"), chunk);
        EXPECT_EQ(d->version_number, 114) << chunk;
    }
    auto cut = Quiet_Z12();
    // When the input ends right after "000", the version becomes 1 and not 0.
    Feed(*cut, wire::From_Text("AVERSION__ 000"));
    EXPECT_EQ(cut->version_number, 1);
}

// A stream with every kind of content the framer meets.
wire::Bytes Mixed_Stream() {
    // Satellite 60 lies above the highest accepted number, 57, so this message is dropped in the
    // middle of an otherwise good stream.
    Observation dropped = Sat_Obs(2000, 0, 60);
    Observation bad_channel = Sat_Obs(2010, 0, 9);
    bad_channel.channel = 30;
    // The order matters. The MPC with three body bytes must stay last to run into the end of the
    // input, and tag 2080 (second 104) must come late, because the split test looks for both to
    // prove that decoding got through the whole stream.
    return Join({
        wire::From_Text("# capture header\r\n"),
        Nmea("GPZDA,183531.00,23,12,2007,00,00"),
        Epoch_Mpc(1980, {3, 5, 7}),
        Pbn(Fix(100000)),
        Ack(),
        Mpc(dropped),
        Epoch_Mpc(2000, {3, 5}),
        Mpc(Sat_Obs(2020, 1, 8)),  // cut short by the next epoch
        Epoch_Mca(2040, {11, 12}),
        Mpc(Sat_Obs(2060, 0, 4), Checksum::Bad),
        Nak(),
        wire::From_Text("$PASHR,QQQ,\r\n"),
        Sat("03,28,139,38,46,U"),
        Mpc(bad_channel),
        Pbn(Fix(103100), Checksum::Bad),
        Rid("ZM,30,4PRT,C50,1C00"),
        Prt("C,7"),
        Banner("  0201"),
        Epoch_Mpc(2080, {1, 2, 3, 4}),
        Pbn(Fix(104000)),
        wire::From_Text("$PASHR,MPC,\x01\x02\x03"),
    });
}

TEST_F(Framing, SameStreamDecodesIdenticallyHoweverItIsSplit) {
    auto whole = Quiet_Z12();
    Set_Time(*whole, 1400, 99);
    const std::string expected = ashtech_feed::Describe(Feed(*whole, Mixed_Stream()));
    // These two checks guard the reference itself. Without them, a decoder that stopped early in
    // every mode would still produce equal descriptions and pass.
    ASSERT_NE(expected.find("epoch 1400 104"), std::string::npos) << expected;
    ASSERT_NE(expected.find("252(PASHR,,MPC,)"), std::string::npos) << expected;
    struct Split {
        size_t chunk;
        Mode mode;
    };
    // Chunks of 1, 7 and 13 bytes put the cuts inside tags, binary bodies and text replies, so any
    // state the framer loses between two deliveries shows up as a different description.
    for (Split s : {Split{1, Mode::Synchronous}, Split{7, Mode::Synchronous},
                    Split{1, Mode::Threaded}, Split{13, Mode::Threaded}}) {
        auto d = Quiet_Z12();
        Set_Time(*d, 1400, 99);
        EXPECT_EQ(ashtech_feed::Describe(Feed(*d, Mixed_Stream(), s.chunk, s.mode)), expected)
            << "chunk " << s.chunk << (s.mode == Mode::Threaded ? " threaded" : " synchronous");
        EXPECT_EQ(d->version_number, 201);
        EXPECT_EQ(d->port_letter, 'C');
        EXPECT_EQ(d->rid_received, 1);
    }
}

// The version banner starts with 'A' too, so a lone 'A' looks like its beginning. The framer has
// to give up that match without losing the '$' of the message that follows.
TEST_F(Framing, AStrayAInFrontOfEveryMessageCostsOnlyItself) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 99);
    const wire::Bytes a = wire::From_Text("A");
    auto r = Feed(
        *d, Join({a, Mpc(Sat_Obs(1980, 1, 3)), a, Mpc(Sat_Obs(1980, 0, 5)), a, Pbn(Fix(99000)), a,
                  Rid("SC,CB00"), a, Prt("A,5"), a, Epoch_Mpc(2000, {6}), a, Pbn(Fix(100000))}));
    // Only the identification (no port: no ephemeris request goes out).
    EXPECT_EQ(r.Count(236), 1) << r.Report_List();
    EXPECT_EQ(r.reports.size(), 1u) << r.Report_List();
    ASSERT_EQ(r.epochs.size(), 2u);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
    EXPECT_EQ(r.positions.size(), 2u);
    EXPECT_EQ(d->port_letter, 'A');
}

TEST_F(Framing, ADroppedBodyFullOfAsDoesNotSwallowTheMessagesAfterIt) {
    auto d = Quiet_Z12();
    Set_Time(*d, 1400, 99);
    Observation dropped = Sat_Obs(1980, 0, 60);       // above 57: dropped after its first bytes
    for (auto& s : dropped.signals) s.phase = 1.5e7;  // 0x416C9C38...: starts with "A"
    const wire::Bytes body = Mpc_Body(dropped);
    // Makes sure the input still holds what the test is about, at least one 'A' for each of the
    // three phases; otherwise it would pass without trying anything.
    ASSERT_GE(std::count(body.begin(), body.end(), 'A'), 3);
    auto r = Feed(*d, Join({Mpc(dropped), Epoch_Mpc(1990, {3, 5}), Pbn(Fix(99500))}));
    EXPECT_EQ(r.Count(202), 1) << r.Report_List();
    EXPECT_EQ(r.reports.size(), 1u) << r.Report_List();
    ASSERT_EQ(r.epochs.size(), 1u);
    EXPECT_EQ(r.epochs[0].ReadUint8Epo(1), 2);
    EXPECT_EQ(r.positions.size(), 1u);
}

TEST_F(Framing, PortIsQueriedEveryFifteenSecondsUntilKnownAndOnlyThenIdleRuns) {
    // The argument false leaves receiver control on, so this decoder may send queries; with true
    // it would stay silent on idle codes.
    Counting_Decoder<Ashtech_Z12> d(false);
    test_support::Recording_Port port;
    d.Connect(&port);
    Memory_Source source({});
    d.Send(source, CL_TICK);
    EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n");
    // The query is repeated only when more than 15 seconds have passed: nothing is sent at 15, and
    // the second query goes out at 16.
    clock.Advance(15);
    d.Send(source, CL_TICK);
    EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n");
    clock.Advance(1);
    d.Send(source, CL_TICK);
    EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n$PASHQ,PRT\r\n");
    EXPECT_EQ(d.ephemeris_requests, 0);

    // Filling in letter and speed by hand has the effect of a PRT reply: the next tick stops
    // asking for the port and runs the idle work instead.
    d.port_letter = 'B';
    d.port_speed_code = '5';
    port.Clear();
    d.Send(source, CL_TICK);
    EXPECT_EQ(d.ephemeris_requests, 1);
    EXPECT_EQ(port.Text(), "$PASHQ,PBN\r\n");  // the receiver second is still unknown
    // While initialising is set, ticks do no idle work. The 60 seconds are far beyond the
    // ephemeris interval, so the unchanged count is due to the flag and not to the clock.
    d.initialising = 1;
    clock.Advance(60);
    d.Send(source, CL_TICK);
    EXPECT_EQ(d.ephemeris_requests, 1);
    // The port is declared after the decoder and destroyed before it, so the decoder must let go
    // of it here.
    d.Disconnect();
}

TEST_F(Framing, StartCodeQueriesThePort) {
    auto d = Quiet_Z12();
    test_support::Recording_Port port;
    d->Connect(&port);
    Memory_Source source({});
    EXPECT_TRUE(d->Send(source, CL_START));
    EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n");
    EXPECT_EQ(d->prt_query_clock, clock.Now());
    d->Disconnect();
}

// The decoder has receiver control but no port connected, so these tests judge requests by its
// counters and query clocks. The source is empty and serves only as the sender of the code.
class Idle_Work : public Stream_Test {
  protected:
    Counting_Decoder<Ashtech_Z12> d{false};
    Memory_Source source{{}};
    void Idle() { d.Send(source, CL_IDLE); }
};

TEST_F(Idle_Work, WithoutReceiverTimeAsksForEphemeridesAndPosition) {
    Idle();
    EXPECT_EQ(d.ephemeris_requests, 1);
    EXPECT_EQ(d.pos_query_clock, clock.Now());
    EXPECT_EQ(d.almanac_requests, 0);
    const std::time_t asked = clock.Now();
    // Without receiver time, ephemerides are asked for again after more than 5 seconds: not at 5,
    // but at 6. The position query has a longer interval, so its clock still shows the first
    // request then.
    clock.Advance(5);
    Idle();
    EXPECT_EQ(d.ephemeris_requests, 1);
    clock.Advance(1);
    Idle();
    EXPECT_EQ(d.ephemeris_requests, 2);
    EXPECT_EQ(d.pos_query_clock, asked);
    // 5 + 1 + 25 makes 31 seconds since the first position query, which is enough for the next
    // one.
    clock.Advance(25);
    Idle();
    EXPECT_EQ(d.pos_query_clock, clock.Now());
}

TEST_F(Idle_Work, WithReceiverTimeAsksForWhatIsDue) {
    Set_Time(d, 1400, 5000);
    // Due times are absolute GPS seconds, week times 604800 plus second of week. This one lies
    // 1000 seconds after the receiver time of 5000.
    d.alm_due = 1400u * 604800u + 6000u;  // not yet due
    Idle();
    EXPECT_EQ(d.ephemeris_requests, 1);  // fewer than four ephemerides so far
    EXPECT_EQ(d.almanac_requests, 0);
    EXPECT_EQ(d.utc_requests, 1);
    EXPECT_EQ(d.pos_query_clock, 0);
    // A due time of 0 lies in the past, so the next idle call asks for the almanac. The count
    // stays at 1 afterwards, which shows that asking moves the due time ahead.
    d.alm_due = 0;
    clock.Advance(100);
    Idle();
    EXPECT_EQ(d.almanac_requests, 1);
    EXPECT_EQ(d.utc_requests, 1);  // 120 s have not passed
    clock.Advance(21);
    Idle();
    EXPECT_EQ(d.utc_requests, 2);
    EXPECT_EQ(d.almanac_requests, 1);
}

TEST_F(Idle_Work, DoesNothingWithoutReceiverControl) {
    Counting_Decoder<Ashtech_Z12> quiet(true);
    quiet.Send(source, CL_IDLE);
    quiet.Send(source, CL_IDLE_WORK);
    EXPECT_EQ(quiet.ephemeris_requests + quiet.almanac_requests + quiet.utc_requests, 0);
    EXPECT_EQ(quiet.pos_query_clock, 0);
}

TEST(Big_Endian_Fields, AreReadMostSignificantByteFirst) {
    Byte_Server s;
    // Fourteen bytes in three fields: a 4-byte integer, an 8-byte double (3F F0 and six zeros,
    // which is 1.0) and a 2-byte integer.
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xF0, 0,
                                   0,    0,    0,    0,    0,    0x80, 0x01};
    s.Put_Bytes(bytes, sizeof bytes);
    long l = 0;
    double v = 0;
    short sh = 0;
    unsigned short us = 0;
    // The field has four bytes even where long has eight, so the sign must be extended: FF FF FF
    // FE is -2, not 4294967294.
    EXPECT_EQ(BigEndianIO::getLong(s, l), 1);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(BigEndianIO::getDouble(s, v), 1);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(BigEndianIO::getShort(s, sh), 1);
    EXPECT_EQ(sh, -32767);
    // All fourteen bytes are used up by now, and a read from the empty server returns 0 instead of
    // 1.
    EXPECT_EQ(BigEndianIO::getUshort(s, us), 0);
    // The same fields where they lie in memory.
    EXPECT_EQ(static_cast<int32_t>(big_endian::U32(bytes)), -2);
    EXPECT_EQ(big_endian::Double(bytes + 4), 1.0);
    EXPECT_EQ(static_cast<int16_t>(big_endian::U16(bytes + 12)), -32767);
    // Read as a float, the first four bytes of the double, 3F F0 00 00, have exponent 0 and
    // fraction 0.875, hence 1.875.
    EXPECT_EQ(big_endian::Float(bytes + 4), 1.875f);
}

}  // namespace
