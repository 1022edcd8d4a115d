// Recording end to end: a receiver stream through the real framer gives the
// B, E and almanac files.
#include <cmath>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "platform/kernel/stream_source.h"
#include "recording/recorder.h"

namespace {

using namespace recording_test;
namespace msg = ashtech_messages;

constexpr int TOW0 = 66944;  // 23 December 2007, 18:35:44: files "...S07.357"

// Values are derived from the satellite number and the signal index, so a swapped satellite or
// block shows up in the comparisons. Satellite 5 gets elevation 25 and azimuth 75.
msg::Observation Satellite(int second, uint8_t left, uint8_t svprn) {
    msg::Observation o;
    // Steps of 50 ms within the half hour: 66944 % 1800 = 344 gives 6880. The largest value, 1799
    // * 20 = 35980, fits 16 bits.
    o.seq = static_cast<uint16_t>((second % 1800) * 20);
    o.left = left;
    o.svprn = svprn;
    o.channel = static_cast<uint8_t>(svprn % 12 + 1);
    o.elevation = static_cast<uint8_t>(20 + svprn);
    o.azimuth = static_cast<uint8_t>(70 + svprn);
    for (int k = 0; k < 3; ++k) {
        o.signals[k].range = 0.07 + 0.001 * svprn + 1e-7 * k;
        o.signals[k].phase = 1.1e7 + 1000.0 * svprn + 10.0 * k + second;
        o.signals[k].doppler = 1000 * (k + 1) + svprn;
    }
    return o;
}

// One epoch: the observation messages of two satellites, then the position.
wire::Bytes Epoch(int second, bool dual, bool phase_warning = false) {
    wire::Bytes out;
    int left = 2;
    for (uint8_t svprn : {5, 12}) {
        // left is lowered before use, so the two messages carry 1 and 0; 0 marks the last
        // satellite of the epoch.
        msg::Observation o = Satellite(second, static_cast<uint8_t>(--left), svprn);
        // Warning bit 2 (satellite 5): its phase does not reach the decoded epoch.
        if (phase_warning && svprn == 5) o.signals[dual ? 1 : 0].warning = 0x04;
        wire::Append(out, dual ? msg::Mpc(o) : msg::Mca(o));
    }
    msg::Position_Fix p;
    p.time_ms = second * 1000;
    // Shifting x by the second lets the test tell which epoch a position record belongs to.
    p.x += second;
    wire::Append(out, msg::Pbn(p));
    return out;
}

// record is the size of one raw record in the B file: 97 bytes with three signal blocks, 35 with
// one. dual selects the matching observation message.
struct Stream_Case {
    const char* what;
    const char* rid;
    bool dual;
    size_t record;
};

// The order of the stream matters: the week must be known before the first epoch, that epoch opens
// the files but is skipped, and the identification lets the next two be recorded. The last
// ephemeris and the almanac then find the recording running.
template <typename Model>
void Record_Stream(const Stream_Case& c) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir dir;
    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    test_support::Report_Capture reports;
    Recorder<Model> decoder;
    test_support::Obs_Collector epochs;
    decoder.Connect(static_cast<Object_Client*>(&epochs));
    Prefix() = dir.Path().string() + "/";
    // Given in lower case on purpose: the file names below have MOLK.
    decoder.Set_E_B_File(&Name_Callback, 3600, "molk");

    nav_messages::Snv snv;  // teaches the week; the E file is not open yet
    nav_messages::Sal sal;
    wire::Bytes stream = nav_messages::Snv_Message(snv);
    wire::Append(stream, Epoch(TOW0, c.dual));  // before the identification: skipped
    wire::Append(stream, msg::Rid(c.rid));
    wire::Append(stream, Epoch(TOW0 + 1, c.dual, true));
    wire::Append(stream, Epoch(TOW0 + 2, c.dual));
    snv.week = 435;  // a 10-bit week: the E record keeps it
    wire::Append(stream, nav_messages::Snv_Message(snv));
    wire::Append(stream, nav_messages::Sal_Message(sal));
    {
        // The inner block ends the source, already disconnected, while the decoder still exists.
        Memory_Source source(stream, Stream_Source::Mode::Synchronous, 7);
        source.Connect(&decoder);
        source.Work();
        source.Stop();
        source.Disconnect();
    }
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    Prefix().clear();
    EXPECT_EQ(reports.Count(270), 1) << reports.Dump();
    EXPECT_EQ(reports.Count(258), 1);
    EXPECT_EQ(reports.Count(252) + reports.Count(203) + reports.Count(209), 0) << reports.Dump();

    const auto b = test_support::Temp_Dir::Read(dir.File("BMOLKS07.357"));
    constexpr size_t HEADER = 90, POSITION = 67;
    // 90 + 2 * (67 + 2 * 97) = 612 bytes for the Z-12 and 90 + 2 * (67 + 2 * 35) = 364 for the
    // other receiver.
    ASSERT_EQ(b.size(), HEADER + 2 * (POSITION + 2 * c.record)) << reports.Dump();
    EXPECT_EQ(b[43] | b[44] << 8, 1459);
    EXPECT_EQ(b[47], c.dual ? 3 : 1);

    // The first recorded epoch: its position, then its raw records as sent.
    const size_t at = HEADER;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at]), 4), "MOLK");
    double tow, x, phase;
    std::memcpy(&tow, &b[at + 4], 8);
    std::memcpy(&x, &b[at + 12], 8);
    // The file starts with the second epoch sent, as the one at TOW0 came before the
    // identification.
    EXPECT_EQ(tow, TOW0 + 1.0);
    EXPECT_EQ(x, msg::Position_Fix{}.x + TOW0 + 1);
    double clock_offset;
    std::memcpy(&clock_offset, &b[at + 48], 8);
    EXPECT_EQ(clock_offset, 12.5);
    EXPECT_EQ(b[at + 66], 2);
    const size_t raw = at + POSITION;
    EXPECT_EQ(b[raw], 5);
    EXPECT_EQ(b[raw + 1], 25);
    EXPECT_EQ(b[raw + 2], 75);
    // Past the 4-byte head, and for three blocks also past the first block of 31 bytes, since
    // Epoch puts the warning on signal 1 there and on signal 0 otherwise.
    const size_t warned = raw + 4 + (c.dual ? 31 : 0);
    EXPECT_EQ(b[warned + 15], 0x04) << "warning byte";
    std::memcpy(&phase, &b[warned + 23], 8);
    EXPECT_EQ(phase, 1.1e7 + 5000.0 + (c.dual ? 10.0 : 0.0) + TOW0 + 1)
        << "the B file keeps the phase the decoded epoch drops";
    EXPECT_EQ(b[raw + c.record], 12);

    // The decoded epoch: the warned phase is gone there (number 4, phase 20 + signal).
    ASSERT_GE(epochs.Count(), 1u);
    const EPO_DATA first = epochs.Records()[0];
    EXPECT_EQ(first.ReadGPSTime().Seconds(), TOW0 + 1.0);
    const int k = c.dual ? 1 : 0;
    // Looks a satellite up by its number, so the test does not depend on the order of the entries;
    // -1 means it is absent.
    auto entry_of = [&](int prn) {
        for (int i = 0; i < first.Capacity(); ++i)
            if (first.Has_Obs(4, i) && first.ReadUint8Obs(4, i) == prn) return i;
        return -1;
    };
    const int warned_entry = entry_of(5), other_entry = entry_of(12);
    ASSERT_GE(warned_entry, 0);
    ASSERT_GE(other_entry, 0);
    // A missing value and a stored zero both count as dropped.
    EXPECT_FALSE(first.Has_Obs(20 + k, warned_entry) &&
                 first.ReadDoubleObs(20 + k, warned_entry) != 0.0);
    EXPECT_EQ(first.ReadDoubleObs(20 + k, other_entry), 1.1e7 + 12000.0 + 10.0 * k + TOW0 + 1);

    const auto e = test_support::Temp_Dir::Read(dir.File("EMOLKS07.357"));
    // One record: the first ephemeris arrived before an epoch had opened the file.
    ASSERT_EQ(e.size(), 129u);
    EXPECT_EQ(e[0], 5);
    // 435 is 1459 - 1024, the week as its lowest 10 bits.
    EXPECT_EQ(e[1] | e[2] << 8, 435);

    const auto alm = test_support::Temp_Dir::Read(dir.File("ALM07.357"));
    // 2240 = 32 * 70, one slot of 70 bytes per almanac record. The slot with index 6 starts at
    // byte 420 and its last byte is 489.
    ASSERT_EQ(alm.size(), 2240u);
    const auto sal_body = nav_messages::Sal_Body(sal);
    EXPECT_EQ(alm[6 * 70 + 69], sal_body[69]) << "checksum as received, in its slot";
}

TEST(Framed_Recording, StreamOfEphemeridesIdentificationEpochsAndPositions) {
    Record_Stream<Ashtech_Z12>({"Z-12, three signal blocks", "ZM,30,4PRT,C50,1C00", true, 97});
    Record_Stream<Ashtech_CA12>({"SCA-12, C/A only", "SC,CA00", false, 35});
}

}  // namespace
