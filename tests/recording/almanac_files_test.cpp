// Daily almanac files: size by receiver, one slot per satellite, values most
// significant byte first; and the value writer they use.
#include <cstdio>

#include "decode/ashtech/little_endian_io.h"
#include "encoder/nav_messages.h"
#include "recording/recorder.h"

namespace {

using namespace recording_test;
using namespace nav_messages;

// Follows from the time set in the fixture: second 66944 of week 1459 is still the Sunday that
// begins the week, and that is day 357 of 2007.
const std::string TODAY = "ALM07.357";  // 23 December 2007

// Hands message bodies straight to the decoder's readers, without a stream around them, and
// collects the almanacs sent on to clients. The base class depends on Model, so its members need
// this-> in here.
template <typename Model>
class Almanac_Files : public Recording_Fixture<Model> {
  protected:
    Almanac_Files() {
        this->decoder.Connect(static_cast<Object_Client*>(&alms));
        this->decoder.gps_week = 1459;
        this->decoder.tow = 66944;
        // A name callback that is not null switches recording on; a test below passes null to
        // switch it off.
        this->decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    }
    // The reader is passed as a member pointer, so GPS and GLONASS almanacs share this helper.
    // Clearing first keeps bytes left over from an earlier message from being read as the start of
    // this one.
    bool Feed(bool (Ashtech::*reader)(Byte_Server&), const wire::Bytes& body) {
        source.Clear_Bytes();
        source.Put_Bytes(body.data(), body.size());
        return (this->decoder.*reader)(source);
    }
    Byte_Server source;
    test_support::Alm_Collector alms;
};

using Z12_Almanacs = Almanac_Files<Ashtech_Z12>;
using GG24_Almanacs = Almanac_Files<Ashtech_GG24>;
using Z18_Almanacs = Almanac_Files<Ashtech_Z18>;

// There is no bounds check: at + n must not pass the end, which is why the tests assert the file
// size before they slice.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& v, size_t at, size_t n) {
    return {v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n)};
}

// Big-endian bytes of the values, as the file should hold them.
wire::Bytes Gps_Record(const Sal& m, uint16_t checksum) {
    // The fields add up to 70 bytes, the size of a slot: 18 up to the health, 32 for the four
    // doubles, 8 for the clock terms, 10 for the zero word, weeks and second, and 2 for the
    // checksum.
    wire::Bytes b;
    wire::F32(b, m.e);
    wire::I32(b, m.toa);
    wire::F32(b, m.i0);
    wire::F32(b, m.omegadot);
    wire::I16(b, m.health);
    for (double v : {m.roota, m.omega0, m.omega, m.m0}) wire::F64(b, v);
    wire::F32(b, m.af0);
    wire::F32(b, m.af1);
    wire::U16(b, 0);
    wire::U16(b, m.alm_week);
    wire::U16(b, m.msg_week);
    wire::I32(b, m.msg_second);
    wire::U16(b, checksum);
    return b;
}

TEST_F(Z12_Almanacs, FirstAlmanacOfTheDayCreatesTheFileOfZerosWithItsSlot) {
    Sal m;
    m.prn = 7;
    m.e = 1.0f;
    const wire::Bytes body = Sal_Body(m);
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, body));
    ASSERT_EQ(alms.Count(), 1u) << reports.Dump();
    const auto file = File(TODAY);
    // 32 satellites of 70 bytes: the file has its full size from the first almanac on.
    ASSERT_EQ(file.size(), 2240u);
    // Slots count from zero, so satellite 7 begins at 6 * 70 = 420.
    const size_t slot = 6 * 70;
    // The stored checksum is the one received, taken from the last two bytes of the body with the
    // high byte first.
    EXPECT_EQ(Slice(file, slot, 70),
              Gps_Record(m, static_cast<uint16_t>(body[68] << 8 | body[69])));
    // Written out by hand, so that the byte order is checked without the wire helpers that build
    // both the message and the expected record.
    EXPECT_EQ(Slice(file, slot, 4), (std::vector<unsigned char>{0x3F, 0x80, 0x00, 0x00}))
        << "e = 1.0, most significant byte first";
    std::vector<unsigned char> rest = file;
    rest.erase(rest.begin() + slot, rest.begin() + slot + 70);
    EXPECT_EQ(rest, std::vector<unsigned char>(2170, 0));
    EXPECT_EQ(reports.Count(260), 1);
    ASSERT_EQ(reports.Count(262), 1);
    EXPECT_EQ(reports.With_Number(262)[0].args[0], "7");

    // A newer almanac of the same satellite rewrites its slot; another fills its own.
    m.e = 0.5f;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    Sal last;
    last.prn = 32;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(last, Sum::Correct)));
    const auto again = File(TODAY);
    ASSERT_EQ(again.size(), 2240u);
    EXPECT_EQ(Slice(again, slot, 4), (std::vector<unsigned char>{0x3F, 0x00, 0x00, 0x00}));
    // Satellite 32 has the last slot, at 2170. Just the four bytes of e are compared, so the
    // checksum of 0 given to Gps_Record does not matter.
    EXPECT_EQ(Slice(again, 31 * 70, 4), Slice(Gps_Record(last, 0), 0, 4));
    EXPECT_EQ(reports.Count(260), 1) << "created once";
}

TEST_F(Z12_Almanacs, AlmanacsGoToTheFileOfTheDayOfTheReceiverTime) {
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{})));
    // One day of 86400 seconds later, the same satellite starts a second file and the first keeps
    // its size.
    decoder.tow = 66944 + 86400;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{})));
    EXPECT_EQ(File(TODAY).size(), 2240u);
    EXPECT_EQ(File("ALM07.358").size(), 2240u);

    // Recording off, or no receiver time: no file.
    decoder.tow = 66944 + 2 * 86400;
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{})));
    EXPECT_FALSE(Exists("ALM07.359"));
    // Recording is on again, so the missing file below comes from the range check and not from the
    // null callback.
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    ALMSTRCT out_of_range{};
    // The number in this structure counts from zero: 32 is one past the last slot and is reported
    // as satellite 33.
    out_of_range.prn = 32;
    decoder.WriteAlmanac(out_of_range);
    ASSERT_EQ(reports.Count(259), 1);
    EXPECT_EQ(reports.With_Number(259)[0].args[0], "33");
    EXPECT_FALSE(Exists("ALM07.359"));
}

TEST_F(Z12_Almanacs, UnwritableDirectoryIsReportedAndTheAlmanacStillSent) {
    // A regular file stands where a directory is needed, so opening a path below it fails.
    const std::string blocker = dir.Write("blocker", std::string("x"));
    Prefix() = blocker + "/";
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(Sal{})));
    EXPECT_EQ(alms.Count(), 1u);
    const auto failures = reports.With_Number(253);
    ASSERT_EQ(failures.size(), 2u) << "creating, then writing";
    EXPECT_EQ(failures[0].args[0], blocker + "/" + TODAY);
    EXPECT_EQ(failures[1].code, 9);
    EXPECT_EQ(reports.Count(262), 0);
}

// The GLONASS records follow the 32 GPS slots: 32 * 70 + 24 * 40 = 3200 bytes. The GLONASS almanac
// comes first here, and the file still has room for both kinds.
TEST_F(GG24_Almanacs, GpsAndGlonassShareOneFileOf3200Bytes) {
    Sag g;
    g.slot = 24;
    g.channel = -3;
    ASSERT_TRUE(Feed(&Ashtech::read_GLO_Alm, Sag_Body(g)));
    Sal m;
    m.prn = 1;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    ASSERT_EQ(alms.Count(), 2u) << reports.Dump();
    const auto file = File(TODAY);
    ASSERT_EQ(file.size(), 3200u);
    wire::Bytes expected;
    wire::I16(expected, -3);
    wire::I16(expected, g.health);
    wire::F32(expected, g.e);
    wire::I32(expected, g.day);
    for (float v : {g.delta_i, g.lambda, g.t_lambda, g.omega, g.delta_t, g.unused, g.clock})
        wire::F32(expected, v);
    // Slot 24 is record 23, at 2240 + 23 * 40 = 3160, the last 40 bytes of the file.
    EXPECT_EQ(Slice(file, 3160, 40), expected);
    EXPECT_EQ(Slice(file, 0, 4), Slice(Gps_Record(m, 0), 0, 4));
    ASSERT_EQ(reports.Count(274), 1);
    const Report written = reports.With_Number(274)[0];
    EXPECT_EQ(written.args[0], "23");
    // Slot 24 went to record 23: the text must not call 23 the slot.
    EXPECT_EQ(written.text.find("slot 23"), std::string::npos) << written.text;
    EXPECT_NE(written.text.find("record 23"), std::string::npos) << written.text;
}

// This receiver's file is not filled with zeros in advance. The first almanac leaves an empty file
// and a failure report; the second finds that file and is written at its slot.
TEST_F(Z18_Almanacs, NoFileIsMadeForTheFirstAlmanacButLaterOnesFillTheEmptyOne) {
    Sal m;
    m.prn = 2;
    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    EXPECT_EQ(reports.Count(253), 1);
    EXPECT_EQ(reports.Count(260), 1);
    ASSERT_TRUE(Exists(TODAY));
    EXPECT_TRUE(File(TODAY).empty());

    ASSERT_TRUE(Feed(&Ashtech::read_Alm, Sal_Body(m)));
    const auto file = File(TODAY);
    // The file ends with the slot just written: satellite 2 occupies bytes 70 to 139.
    ASSERT_EQ(file.size(), 2u * 70u);
    EXPECT_EQ(Slice(file, 0, 70), std::vector<unsigned char>(70, 0))
        << "bytes before it read as zero";
    EXPECT_EQ(Slice(file, 70, 4), Slice(Gps_Record(m, 0), 0, 4));
    EXPECT_EQ(reports.Count(262), 1);
}

TEST(Litte_Endian_Write, WritesMostSignificantByteFirst) {
    test_support::Temp_Dir dir;
    const std::string path = dir.File("w.bin");
    {
        LittleEndianIO* w = LittleEndianIO::Construct(std::fopen(path.c_str(), "wb"));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->enabled());
        EXPECT_STREQ(w->GetName(), "Litte Endian write");
        EXPECT_TRUE(w->IsInheritedFrom("Object"));
        // The casts choose the overload and with it the number of bytes written: two for a short,
        // one for a char.
        EXPECT_TRUE(w->write(static_cast<unsigned short>(0x1234)));
        EXPECT_TRUE(w->write(static_cast<short>(-2)));
        EXPECT_TRUE(w->write(static_cast<signed char>(-1)));
        // A long takes four bytes in the file, even where the platform's own long has eight.
        EXPECT_TRUE(w->write(0x89ABCDEFUL));
        EXPECT_TRUE(w->write(-2L));
        EXPECT_TRUE(w->write(1.0f));
        EXPECT_TRUE(w->write(1.0));
        // Text is written without a length or a closing zero: two bytes for "ab".
        EXPECT_TRUE(w->write("ab"));
        const unsigned char block[] = {9, 8};
        EXPECT_TRUE(w->write(block, sizeof block));
        delete w;  // closes the file
    }
    const std::vector<unsigned char> expected = {
        0x12, 0x34, 0xFF, 0xFE, 0xFF, 0x89, 0xAB, 0xCD, 0xEF, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0x80,
        0x00, 0x00, 0x3F, 0xF0, 0,    0,    0,    0,    0,    0,    'a',  'b',  9,    8};
    EXPECT_EQ(test_support::Temp_Dir::Read(path), expected);

    LittleEndianIO none(nullptr);
    EXPECT_FALSE(none.enabled());
    EXPECT_TRUE(none.write(1.0)) << "nothing to write to is no failure";

    LittleEndianIO full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full.enabled());
    char big[8192] = {};
    // /dev/full opens normally but has no room for data. Because stdio buffers, the error may show
    // up in the write or not until the close, so it is enough that one of them fails.
    EXPECT_FALSE(full.write(big, sizeof big) && full.Close());
    // The same object takes a new file after the failure. Append mode keeps the 29 bytes already
    // there, so two more make 31.
    full.NewFile(std::fopen(path.c_str(), "ab"));
    EXPECT_TRUE(full.write(static_cast<unsigned short>(0xBEEF)));
    EXPECT_TRUE(full.Close());
    EXPECT_EQ(test_support::Temp_Dir::Read(path).size(), expected.size() + 2);
}

}  // namespace
