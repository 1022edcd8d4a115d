// A real serial capture of an AC12 (SCA-12 family): NMEA sentences, $PASHR
// text replies and binary MCA and PBN messages.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "stream/stream_test_base.h"
#include "support/captures.h"

namespace {

constexpr unsigned CAPTURE_WEEK = 1459;

wire::Bytes Capture_Bytes() {
    std::ifstream in(test_support::Capture_Path("ac12_binary.log"), std::ios::binary);
    return wire::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offsets of the bodies that follow each occurrence of a header in the bytes.
std::vector<size_t> Bodies(const wire::Bytes& bytes, const std::string& header) {
    std::vector<size_t> out;
    auto it = bytes.begin();
    while ((it = std::search(it, bytes.end(), header.begin(), header.end())) != bytes.end()) {
        it += static_cast<long>(header.size());
        out.push_back(static_cast<size_t>(it - bytes.begin()));
    }
    return out;
}

class Capture : public Stream_Test {
  protected:
    void SetUp() override {
        bytes = Capture_Bytes();
        ASSERT_EQ(bytes.size(), 4300u) << test_support::Capture_Path("ac12_binary.log");
        mca = Bodies(bytes, "$PASHR,MCA,");
        pbn = Bodies(bytes, "$PASHR,PBN,");
        ASSERT_EQ(mca.size(), 12u);
        ASSERT_EQ(pbn.size(), 4u);
    }
    uint16_t Tag(size_t body) const {
        return static_cast<uint16_t>(bytes[body] << 8 | bytes[body + 1]);
    }
    int32_t Pbn_Ms(size_t body) const {
        return static_cast<int32_t>(uint32_t{bytes[body]} << 24 | uint32_t{bytes[body + 1]} << 16 |
                                    uint32_t{bytes[body + 2]} << 8 | bytes[body + 3]);
    }
    std::unique_ptr<Ashtech_CA12> decoder{Ashtech_CA12::Construct(true)};
    wire::Bytes bytes;
    std::vector<size_t> mca, pbn;
};

void Expect_Clean_Framing(const ashtech_feed::Result& r) {
    for (int number : {200, 203, 209, 215, 233, 252, 271, 5200})
        EXPECT_EQ(r.Count(number), 0) << number << "\n" << r.Report_List();
    for (const Report& rep : r.With(201))  // the text replies the decoder does not read
        EXPECT_TRUE(rep.args[0] == "POS," || rep.args[0] == "XMG,") << rep.args[0];
}

TEST_F(Capture, FramesCleanlyAndDropsObservationsWhileTheWeekIsUnknown) {
    auto r = ashtech_feed::Feed(*decoder, bytes);
    Expect_Clean_Framing(r);
    EXPECT_TRUE(r.epochs.empty());
    EXPECT_TRUE(r.positions.empty());
    int no_time = 0, no_week = 0;
    for (const Report& rep : r.With(239)) {
        no_time += rep.args[0] == "receiver time not yet known";
        no_week += rep.args[0] == "GPS week not yet known";
    }
    EXPECT_EQ(no_time, 4);  // one per epoch tag
    EXPECT_EQ(no_week, 4);  // one per position message
    EXPECT_EQ(decoder->tow, Pbn_Ms(pbn.back()) / 1000);
    // The last epoch's three messages passed their checksums and stay in the
    // raw list: positions keep it while the week is unknown.
    EXPECT_EQ(+decoder->pbn_record.raw_count, 3);
}

TEST_F(Capture, WithTheWeekKnownEpochTimesAgreeWithThePositions) {
    decoder->gps_week = CAPTURE_WEEK;
    auto r = ashtech_feed::Feed(*decoder, bytes);
    Expect_Clean_Framing(r);
    // Every position message is read; the first epoch comes before the first
    // position and so before the receiver second is known.
    ASSERT_EQ(r.positions.size(), 4u);
    ASSERT_EQ(r.epochs.size(), 3u) << r.Report_List();
    EXPECT_EQ(r.Count(239), 1);
    int satellites = 0;
    for (const auto& e : r.epochs) satellites += e.ReadUint8Epo(1);
    EXPECT_EQ(satellites, 9);  // every other observation message

    for (size_t k = 0; k < pbn.size(); ++k) {
        const double pbn_seconds = Pbn_Ms(pbn[k]) * 0.001;
        // The three observation messages of epoch k come before position k.
        EXPECT_EQ(Tag(mca[3 * k]) * 0.05, std::fmod(pbn_seconds, 1800.0)) << k;
        double t = 0;
        ASSERT_TRUE(r.positions[k].Read_Time(t));
        EXPECT_EQ(t, CAPTURE_WEEK * 604800.0 + pbn_seconds);
        if (k == 0) continue;
        const Gps_Time epoch = r.epochs[k - 1].ReadGPSTime();
        EXPECT_EQ(epoch.Week(), CAPTURE_WEEK);
        EXPECT_EQ(epoch.Seconds(), pbn_seconds) << k;
    }
    EXPECT_EQ(+decoder->pbn_record.pdop, 219);  // PDOP 2.19, sent x 100
}

TEST_F(Capture, DecodesTheSameWhenItArrivesByteByByte) {
    decoder->gps_week = CAPTURE_WEEK;
    const std::string whole = ashtech_feed::Describe(ashtech_feed::Feed(*decoder, bytes));
    std::unique_ptr<Ashtech_CA12> bytewise(Ashtech_CA12::Construct(true));
    bytewise->gps_week = CAPTURE_WEEK;
    EXPECT_EQ(ashtech_feed::Describe(ashtech_feed::Feed(*bytewise, bytes, 1)), whole);
}

}  // namespace
