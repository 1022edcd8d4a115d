// The navigation messages through the real framer, and the week reference
// on the real AC12 capture.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "encoder/ashtech_messages.h"
#include "navigation/nav_fixture.h"
#include "platform/kernel/stream_source.h"
#include "support/ashtech_feed.h"
#include "support/captures.h"

namespace {

using namespace nav_messages;
namespace msg = ashtech_messages;

// What one run of the decoder gave, copied out of the collectors so that it outlives them and two
// runs can be set side by side.
struct Decoded {
    std::vector<KeplerData> ephs;
    std::vector<GlonassEph> glo_ephs;
    std::vector<almanac> alms;
    std::vector<UTCT> utcs;
    std::vector<IONOT> ionos;
    std::vector<Report> reports;
    int Count(int number) const {
        int n = 0;
        // The comparison gives 0 or 1, which is added to the count.
        for (const Report& r : reports) n += r.number == number;
        return n;
    }
};

// A fresh GG24 fed the stream in chunks of the given size.
Decoded Decode(const wire::Bytes& stream, size_t chunk) {
    // A fixed clock, so the result does not depend on the day the test runs.
    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    // The collectors are declared outside the inner block and so outlive the decoder that is
    // connected to them.
    test_support::Eph_Collector ephs;
    test_support::Glo_Eph_Collector glo_ephs;
    test_support::Alm_Collector alms;
    test_support::UTC_Collector utcs;
    test_support::IONO_Collector ionos;
    Decoded out;
    {
        test_support::Report_Capture reports;
        Ashtech_GG24 decoder(true);
        // The list needs its type spelled out, because the collectors are of different classes and
        // share only the base pointer.
        for (Object_Client* c :
             std::initializer_list<Object_Client*>{&ephs, &glo_ephs, &alms, &utcs, &ionos})
            decoder.Connect(c);
        // In synchronous mode Work hands over the stream on this thread, so all records and
        // reports are there when it returns.
        Memory_Source source(stream, Stream_Source::Mode::Synchronous, chunk);
        source.Connect(&decoder);
        source.Work();
        source.Stop();
        source.Disconnect();
        // Copied while the capture still exists; it ends with this block.
        out.reports = reports.All();
    }
    out.ephs = ephs.Records();
    out.glo_ephs = glo_ephs.Records();
    out.alms = alms.Records();
    out.utcs = utcs.Records();
    out.ionos = ionos.Records();
    return out;
}

wire::Bytes Navigation_Stream() {
    msg::Position_Fix p;
    p.time_ms = nav_test::TOW * 1000;
    Sal wrong_week;
    // Two weeks before the week taught by the ephemeris, 1457 against 1459, so this almanac has to
    // be refused.
    wrong_week.alm_week = 1459 - 2;
    // The two sides of the slot range: 0 lies below it, 24 is its last valid value.
    Sag bad_slot, last_slot;
    bad_slot.slot = 0;
    last_slot.slot = 24;
    Sal gps32;
    gps32.prn = 32;
    // Faulty messages stand between good ones. Should the framer lose its place after one of them,
    // the next good message would be lost and the counts in the tests would no longer agree.
    return msg::Join({
        msg::Pbn(p),                     // receiver second; the week is still unknown
        Snv_Message(Snv{}),              // teaches the week
        Snv_Message(Snv{}, Sum::Wrong),  // 203
        Ion_Message(Ion{}),              // leap seconds
        Sal_Message(Sal{}),              //
        Sal_Message(wrong_week),         // reported and false: 252
        Sal_Message(gps32, Sum::Correct, "ALM,"), Sng_Message(Sng{}),  //
        Sag_Message(bad_slot),  // 164 after 4 bytes; the rest is skipped
        wire::Frame("SAG,", Empty_Sag_Body(5, 2)),
        Sag_Message(last_slot),                //
        Sng_Message(Sng{}, Sum::Plain_Words),  // 203
    });
}

TEST(Framed_Navigation, EveryMessageIsReadOrReportedAndTheStreamStaysInStep) {
    const Decoded d = Decode(Navigation_Stream(), 65536);
    ASSERT_EQ(d.ephs.size(), 1u);
    EXPECT_EQ(d.ephs[0].week, 1459);
    ASSERT_EQ(d.utcs.size(), 1u);
    EXPECT_EQ(d.ionos.size(), 1u);
    // Four good almanacs are not expected: the one of the wrong week, the one with slot 0 and the
    // empty one give no record, which leaves PRN 7, PRN 32 and slot 24.
    ASSERT_EQ(d.alms.size(), 3u);
    EXPECT_EQ(d.alms[0].prn, 7);
    EXPECT_EQ(d.alms[1].prn, 32);
    // GLONASS satellites are numbered above the GPS ones by adding 37 to the slot, so slot 24
    // becomes 61.
    EXPECT_EQ(d.alms[2].prn, 24 + 37);
    ASSERT_EQ(d.glo_ephs.size(), 1u);
    EXPECT_EQ(d.glo_ephs[0].k, -5);
    EXPECT_EQ(d.glo_ephs[0].leap, 14);

    // One for each message with a wrong checksum, the second SNV and the last SNG.
    EXPECT_EQ(d.Count(203), 2);
    EXPECT_EQ(d.Count(164), 1);
    ASSERT_EQ(d.Count(252), 1) << "only the wrong-week almanac answers false";
    for (const Report& r : d.reports) {
        if (r.number == 252) {
            EXPECT_EQ(r.code, 38);
        }
    }
    // Of these numbers only 239 is expected, and once; the others would mean that an error was
    // reported which the stream does not contain.
    for (int number : {200, 201, 202, 215, 233, 239, 264})
        EXPECT_EQ(d.Count(number), number == 239 ? 1 : 0) << number;
}

TEST(Framed_Navigation, ArrivalByteByByteDecodesTheSame) {
    const Decoded whole = Decode(Navigation_Stream(), 65536);
    // With one byte per call, each header, body and checksum is cut at every possible place, so
    // the framer has to keep its state between calls.
    const Decoded bytes = Decode(Navigation_Stream(), 1);
    ASSERT_EQ(bytes.ephs.size(), whole.ephs.size());
    ASSERT_EQ(bytes.alms.size(), whole.alms.size());
    for (size_t i = 0; i < whole.alms.size(); ++i) {
        EXPECT_EQ(bytes.alms[i].prn, whole.alms[i].prn);
        EXPECT_EQ(bytes.alms[i].m0, whole.alms[i].m0);
    }
    ASSERT_EQ(bytes.glo_ephs.size(), whole.glo_ephs.size());
    EXPECT_EQ(bytes.glo_ephs[0].tref, whole.glo_ephs[0].tref);
    // Reports are compared in order as well as in number, so an error noticed earlier or later
    // than in the first run shows up.
    ASSERT_EQ(bytes.reports.size(), whole.reports.size());
    for (size_t i = 0; i < whole.reports.size(); ++i)
        EXPECT_EQ(bytes.reports[i].number, whole.reports[i].number) << i;
}

TEST(Week_Reference, GivesTheAc12CaptureItsEpochsAndPositions) {
    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    // Binary mode keeps line-end translation on Windows from changing the bytes.
    std::ifstream in(test_support::Capture_Path("ac12_binary.log"), std::ios::binary);
    const wire::Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that could not be opened reads as empty, so this also catches a wrong path, which the
    // message shows.
    ASSERT_EQ(bytes.size(), 4300u) << test_support::Capture_Path("ac12_binary.log");

    // The PBN times of week, from the capture itself.
    std::vector<double> pbn_seconds;
    const std::string header = "$PASHR,PBN,";
    // Each round steps past the header it has found, so the next search cannot find the same one
    // again.
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), header.begin(), header.end())) != bytes.end();) {
        it += static_cast<long>(header.size());
        // The time is a 32-bit number with the highest byte first: 03 FD 7C 00 is 66944000 ms.
        // Widening to uint32_t before the shift keeps the top byte from running into the sign bit
        // of an int.
        const int32_t ms = static_cast<int32_t>(uint32_t{it[0]} << 24 | uint32_t{it[1]} << 16 |
                                                uint32_t{it[2]} << 8 | it[3]);
        // Multiplied and not divided by 1000: the two can differ in the last bit, and the checks
        // below compare exactly.
        pbn_seconds.push_back(ms * 0.001);
    }
    ASSERT_EQ(pbn_seconds.size(), 4u);

    std::unique_ptr<Ashtech_CA12> decoder(Ashtech_CA12::Construct(true));
    // Given before the first byte, since a position needs the week to have a full time.
    decoder->Set_Week_Reference(1459);
    const ashtech_feed::Result r = ashtech_feed::Feed(*decoder, bytes);
    ASSERT_EQ(r.positions.size(), 4u) << r.Report_List();
    for (size_t k = 0; k < 4; ++k) {
        double t = 0;
        ASSERT_TRUE(r.positions[k].Read_Time(t));
        // Read_Time counts seconds through all weeks, 604800 to each, so week 1459 begins at
        // 882403200.
        EXPECT_EQ(t, 1459 * 604800.0 + pbn_seconds[k]);
    }
    // The first epoch comes before the first position, so before the
    // receiver second is known: with the week known it waits for that
    // position, which gives it its half hour. Every epoch has its position's time.
    ASSERT_EQ(r.epochs.size(), 4u) << r.Report_List();
    for (size_t k = 0; k < 4; ++k) {
        const Gps_Time t = r.epochs[k].ReadGPSTime();
        EXPECT_EQ(t.Week(), 1459u);
        EXPECT_EQ(t.Seconds(), pbn_seconds[k]);
    }
    EXPECT_TRUE(decoder->week_from_reference) << "no ephemeris in the capture";

    // Without the reference the same capture gives neither.
    std::unique_ptr<Ashtech_CA12> plain(Ashtech_CA12::Construct(true));
    // The counter-check: the same bytes without a week give no position and no epoch, so the
    // results above are owed to the reference.
    const ashtech_feed::Result none = ashtech_feed::Feed(*plain, bytes);
    EXPECT_TRUE(none.positions.empty());
    EXPECT_TRUE(none.epochs.empty());
}

}  // namespace
