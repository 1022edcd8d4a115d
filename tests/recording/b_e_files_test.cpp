// B and E files: header, position and raw records, file names and switching,
// continuation of existing files, and failures that must not stop decoding.
#include <cstdio>
#include <fstream>

#include "encoder/nav_messages.h"
#include "recording/recorder.h"
#include "support/recording_port.h"

namespace {

using namespace recording_test;

// It lies 2144 s after the full hour (35 * 60 + 44), so T0 - 2144 is 18:00:00, the start from
// which the tests below work out their hour and period limits.
constexpr double T0 = 1459 * W + 66944;  // Sunday 23 December 2007, 18:35:44 (hour 'S')
// Sizes in bytes. A raw record is 4 leading bytes and 31 for each signal block: 4 + 31 = 35 with
// one block, 4 + 3 * 31 = 97 with three.
constexpr size_t HEADER = 90, POSITION = 67, DUAL = 97, SINGLE = 35;

using Z12_Recording = Recording_Fixture<Ashtech_Z12>;

// Copies the memory of a structure as it stands, so comparing it with file bytes also requires
// that the file keep the structure's own layout and byte order.
std::vector<unsigned char> Bytes_Of(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return {b, b + n};
}

// The search goes on one character after each hit, not after its end, so overlapping hits would
// count too.
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// There is no range check: at + n must not pass the end of v. The tests therefore assert the
// file's size before they slice it.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& v, size_t at, size_t n) {
    return {v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n)};
}

// The first epoch comes before Identify and must leave the B file open but empty; the next two
// must then bring the header and their own records, without the skipped epoch.
TEST_F(Z12_Recording, HeaderWaitsForTheIdentificationThenEpochsFollowIt) {
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0, 2);
    EXPECT_TRUE(Exists("BMOLKS07.357"));
    EXPECT_TRUE(Exists("EMOLKS07.357"));
    EXPECT_TRUE(File("BMOLKS07.357").empty()) << "no identification yet: epoch skipped";
    ASSERT_EQ(reports.Count(270), 1);
    const Report skipped = reports.With_Number(270)[0];
    EXPECT_EQ(skipped.status, 3);
    EXPECT_EQ(skipped.code, 47);
    EXPECT_EQ(skipped.args[0], "RID,");
    EXPECT_EQ(skipped.args[1], dir.File("BMOLKS07.357"));
    EXPECT_EQ(reports.Count(255), 1);
    EXPECT_EQ(reports.Count(256), 1);

    Identify(decoder, 3);
    Record(T0 + 1, 2);
    Record(T0 + 2, 3);
    const auto b = File("BMOLKS07.357");
    // 90 + 2 * 67 + 5 * 97 = 709 bytes: the epochs of 2 and 3 raw records, nothing of the one at
    // T0.
    ASSERT_EQ(b.size(), HEADER + 2 * POSITION + 5 * DUAL);
    EXPECT_EQ(reports.Count(258), 1) << "header written once";

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0]), 8), "Version:");
    EXPECT_EQ(b[8] | b[9], 0);
    EXPECT_EQ(b[10], 3);
    // The string is built up to the first zero byte, so this also checks that the model text is
    // ended within its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[11])), "Z-XII3");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[21])), "1C00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[31])), "4PRT");
    EXPECT_EQ(b[41] | b[42] << 8, 3);
    EXPECT_EQ(b[43] | b[44] << 8 | b[45] << 16 | b[46] << 24, 1459) << "little-endian week";
    EXPECT_EQ(b[47], 3);
    EXPECT_EQ(Slice(b, 48, 42), std::vector<unsigned char>(42, 0));

    // Second epoch: its position record and three raw records as kept.
    const size_t second = HEADER + POSITION + 2 * DUAL;
    // The last byte is left out because Record sets raw_count back to 0 in the decoder after
    // writing. The file still has the count of its epoch, checked on its own next.
    EXPECT_EQ(Slice(b, second, POSITION - 1), Bytes_Of(&decoder.pbn_record, POSITION - 1));
    EXPECT_EQ(b[second + 66], 3) << "raw record count";
    double tow;
    std::memcpy(&tow, &b[second + 4], 8);
    EXPECT_EQ(tow, 66946.0);
    for (int i = 0; i < 3; ++i) {
        // Raw_Record builds the same pattern from i again, and the pattern differs with i, so
        // records in the wrong order would not match.
        const RAWDATA r = Raw_Record(i);
        EXPECT_EQ(Slice(b, second + POSITION + i * DUAL, DUAL), Bytes_Of(&r, DUAL)) << i;
    }
}

// Identified with one signal block, the decoder must shorten each raw record to its leading bytes
// and obs[0], although Fill_Epoch fills the whole structure.
TEST_F(Z12_Recording, SingleFrequencyRecordsCarryTheCaBlockOnly) {
    Identify(decoder, 1);
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0, 3);
    const auto b = File("BMOLKS07.357");
    ASSERT_EQ(b.size(), HEADER + POSITION + 3 * SINGLE) << reports.Dump();
    EXPECT_EQ(b[47], 1);
    for (int i = 0; i < 3; ++i) {
        const RAWDATA r = Raw_Record(i);
        const size_t at = HEADER + POSITION + i * SINGLE;
        EXPECT_EQ(Slice(b, at, 4), Bytes_Of(&r, 4));
        // The first block follows directly on the 4 leading bytes; the other blocks must not reach
        // the file, or the next record would not begin 35 bytes on.
        EXPECT_EQ(Slice(b, at + 4, 31), Bytes_Of(&r.obs[0], 31));
    }
}

// Four epochs around two hour limits: 23:59:59 belongs to X, 00:00:00 and 00:59:59 to A of the
// next day, 01:00:00 to B. The letter counts hours from A = 0, so X is 23.
TEST_F(Z12_Recording, OccupationLetterFollowsTheHourOfTheDay) {
    Identify(decoder, 3);
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    const double midnight = 1459 * W + 86400;  // Monday 24 December, day 358
    Record(midnight - 1, 1);
    Record(midnight, 1);
    Record(midnight + 3599, 1);
    Record(midnight + 3600, 1);
    EXPECT_EQ(File("BMOLKX07.357").size(), HEADER + POSITION + DUAL);
    EXPECT_EQ(File("BMOLKA07.358").size(), HEADER + 2 * (POSITION + DUAL));
    EXPECT_EQ(File("BMOLKB07.358").size(), HEADER + POSITION + DUAL);
    // No ephemeris came in those hours: their E files are not left empty.
    EXPECT_FALSE(Exists("EMOLKX07.357"));
    EXPECT_FALSE(Exists("EMOLKA07.358"));
    EXPECT_TRUE(Exists("EMOLKB07.358")) << "the open pair";
    EXPECT_EQ(reports.Count(258), 3);
}

// The period is cut down to whole hours and is at least one: 9000 s gives 7200, while 1800 and 0
// give 3600. Pairs then begin at multiples of it in GPS time, not at the first epoch.
TEST_F(Z12_Recording, PairsAreSwitchedEveryPeriodAtItsMultiples) {
    struct Case {
        unsigned long period;
        unsigned long expected;
    };
    for (const Case c : {Case{7200, 7200}, Case{9000, 7200}, Case{1800, 3600}, Case{0, 3600}}) {
        SCOPED_TRACE(c.period);
        decoder.Set_E_B_File(&Name_Callback, c.period, "MOLK");
        EXPECT_EQ(decoder.file_period, c.expected);
        // A switch time of a few thousand seconds is long past for a GPS time of some 882 million,
        // so the next epoch is already due for a new pair.
        EXPECT_EQ(decoder.next_switch, c.expected)
            << "switching on opens a pair with the next epoch";
    }
    Identify(decoder, 3);
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    // The largest 32-bit value stands for recording switched off: the GPS times used here stay far
    // below it.
    EXPECT_EQ(decoder.next_switch, 4294967295UL);
    decoder.Set_E_B_File(&Name_Callback, 7200, "MOLK");
    // 18:35:44 lies in the pair 18:00 to 20:00; the next one begins at 20:00 ('U').
    const double pair_start = T0 - 2144;
    Record(T0, 1);
    // 882468000 is 122565 * 7200, so the pair begins at 18:00 although its first epoch came 2144 s
    // later.
    EXPECT_EQ(decoder.file_start, static_cast<unsigned long>(pair_start));
    EXPECT_EQ(decoder.next_switch, static_cast<unsigned long>(pair_start + 7200));
    Record(pair_start + 3600, 1);  // 19:00: still the same pair
    Record(pair_start + 7199, 1);
    Record(pair_start + 7200, 1);
    // The epochs of 18:35:44, 19:00:00 and 19:59:59. The letter is that of the pair's start, so no
    // T file appears for 19:00.
    EXPECT_EQ(File("BMOLKS07.357").size(), HEADER + 3 * (POSITION + DUAL));
    EXPECT_FALSE(Exists("BMOLKT07.357"));
    EXPECT_EQ(File("BMOLKU07.357").size(), HEADER + POSITION + DUAL);
}

// Three openings of one file, by two decoders, must add up to one header and three epochs; only
// the first opening may write the header.
TEST_F(Z12_Recording, ExistingFilesAreContinuedAtTheirEndWithoutASecondHeader) {
    Identify(decoder, 1);
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0, 2);
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    const auto first = File("BMOLKS07.357");
    ASSERT_EQ(first.size(), HEADER + POSITION + 2 * SINGLE);

    // Recording switched on again (the same decoder), then a decoder that has
    // not been identified yet: both go on at the end, the second with the
    // record size of the file's header.
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0 + 1, 1);
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    {
        Recorder<Ashtech_Z12> other;
        other.Set_E_B_File(&Name_Callback, 3600, "MOLK");
        // Filled and written directly, since Record works on the fixture's own decoder. The scope
        // ends this second decoder before the file is read back.
        Fill_Epoch(other, T0 + 2, 2);
        other.Write_B_Epoch(T0 + 2);
    }
    const auto b = File("BMOLKS07.357");
    // 90 + 3 * 67 + 5 * 35 = 466 bytes. Raw records of 97 bytes from the second decoder would show
    // here.
    ASSERT_EQ(b.size(), HEADER + 3 * POSITION + 5 * SINGLE) << reports.Dump();
    EXPECT_EQ(Slice(b, 0, first.size()), first) << "earlier data untouched";
    EXPECT_EQ(reports.Count(258), 1);
    // An unidentified decoder normally skips its epoch with report 270; none here means that the
    // existing header was enough for it.
    EXPECT_EQ(reports.Count(270), 0);

    // A file left empty (closed before any identification) still gets its header.
    dir.Write("BMOLKT07.357", std::vector<unsigned char>{});
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0 - 2144 + 3600, 1);
    EXPECT_EQ(File("BMOLKT07.357").size(), HEADER + POSITION + SINGLE);
}

// The name is always four characters: letters become capitals, digits, '-' and '_' stay, other
// bytes become '_', longer names are cut and shorter ones filled with '_'. With no '/' or '.'
// left, "../x" cannot lead out of the directory.
TEST_F(Z12_Recording, SiteNameBecomesASafeFileNamePart) {
    struct Case {
        const char* site;
        const char* expected;
    };
    const Case cases[] = {
        {" a.b", "_A_B"}, {"mo*?", "MO__"},  {"../x", "___X"},       {"a\\b/", "A_B_"},
        {"ab", "AB__"},   {"Q-1_z", "Q-1_"}, {"\xe9t\xe9:", "_T__"}, {"", "____"},
    };
    for (const Case& c : cases) {
        decoder.Set_E_B_File(&Name_Callback, 3600, c.site);
        EXPECT_STREQ(decoder.site_name, c.expected) << c.site;
    }
    // Without a site the position record's site is taken, cleaned the same way.
    std::memcpy(decoder.pbn_record.site, "r/1\t", 4);
    // A null site differs from an empty one: null takes the position record's site, while "" in
    // the table above gives "____".
    decoder.Set_E_B_File(&Name_Callback, 3600, nullptr);
    EXPECT_STREQ(decoder.site_name, "R_1_");

    Identify(decoder, 3);
    decoder.Set_E_B_File(&Name_Callback, 3600, "../x");
    Record(T0, 1);
    EXPECT_TRUE(Exists("B___XS07.357"));
}

TEST_F(Z12_Recording, UnopenableFilesAreReportedAndDecodingGoesOn) {
    Identify(decoder, 3);
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    Record(T0, 2);
    const auto before = File("BMOLKS07.357");
    ASSERT_EQ(before.size(), HEADER + POSITION + 2 * DUAL);

    // The next hour's directory cannot exist: its parent is a file.
    const std::string blocker = dir.Write("blocker", std::string("x"));
    // Every path below this prefix goes through a regular file, so opening fails whatever the
    // rights of the user who runs the test.
    Prefix() = blocker + "/";
    const double next_hour = T0 - 2144 + 3600;
    Record(next_hour, 2);
    Record(next_hour + 1, 2);
    // One report for the E file and one for the B file. The second epoch of the hour adds none, so
    // a failed pair is not tried again before the next switch.
    ASSERT_EQ(reports.Count(253), 2) << reports.Dump();
    for (const Report& r : reports.With_Number(253)) {
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.code, 9);
    }
    EXPECT_EQ(reports.With_Number(253)[0].args[0], blocker + "/EMOLKT07.357");
    EXPECT_EQ(decoder.b_file, nullptr);
    EXPECT_EQ(File("BMOLKS07.357"), before) << "the earlier pair is closed and intact";

    // The pair after it opens again.
    Prefix() = dir.Path().string() + "/";
    // 20:00 is the next switch, the first time at which the restored prefix can take effect.
    Record(next_hour + 3600, 1);
    EXPECT_EQ(File("BMOLKU07.357").size(), HEADER + POSITION + DUAL);

    // No prefix: the pair stays closed without a report; a name too long for
    // its buffer is not cut short but reported.
    reports.Clear();
    // With an empty prefix the name callback returns null. Each step from here uses a new hour,
    // because names are asked for only when a pair is switched.
    Prefix().clear();
    Record(next_hour + 7200, 1);
    EXPECT_EQ(decoder.b_file, nullptr);
    EXPECT_TRUE(reports.All().empty()) << reports.Dump();
    Prefix() = dir.Path().string() + "/" + std::string(300, 'd') + "/";
    Record(next_hour + 10800, 1);
    EXPECT_EQ(decoder.b_file, nullptr);
    EXPECT_EQ(reports.Count(253), 2);
}

// /dev/full can be opened, but what is written to it fails for lack of space. The files are put
// into the decoder by hand, so the failures come from writing and not from opening.
TEST_F(Z12_Recording, FailedWritesAreReportedAndTheNextRecordIsStillTried) {
    Identify(decoder, 1);
    decoder.b_file = std::fopen("/dev/full", "r+b");
    ASSERT_NE(decoder.b_file, nullptr);
    std::strcpy(decoder.b_file_name, "/dev/full");
    decoder.b_header_pending = 1;
    Record(T0, 2);
    EXPECT_EQ(reports.Count(257), 1) << "the header could not be written";
    // The header stays pending, so the epoch is skipped with report 270 instead of putting records
    // into a file without a header.
    EXPECT_EQ(decoder.b_header_pending, 1);
    EXPECT_EQ(reports.Count(270), 1);

    // Cleared by hand, so that the next epoch gets past the header and its own records meet the
    // failure.
    decoder.b_header_pending = 0;
    reports.Clear();
    Record(T0 + 1, 2);
    const auto failures = reports.With_Number(251);
    // At least two: the position record fails first, and the raw records after it are tried all
    // the same.
    ASSERT_GE(failures.size(), 2u) << reports.Dump();
    EXPECT_EQ(failures[0].args, (std::vector<std::string>{"RAWNAV", "/dev/full"}));
    EXPECT_EQ(failures[1].args[0], "RAWDATA");
    EXPECT_EQ(failures[0].status, 3);
    EXPECT_EQ(failures[0].code, 15);

    decoder.e_file = std::fopen("/dev/full", "r+b");
    ASSERT_NE(decoder.e_file, nullptr);
    std::strcpy(decoder.e_file_name, "/dev/full");
    Byte_Server source;
    const auto body = nav_messages::Snv_Body(nav_messages::Snv{});
    source.Put_Bytes(body.data(), body.size());
    // The result tells that the ephemeris was decoded; the failed write appears only in the
    // reports.
    EXPECT_TRUE(decoder.read_Eph(source));
    ASSERT_EQ(reports.Count(250), 1);
    EXPECT_EQ(reports.With_Number(250)[0].args, (std::vector<std::string>{"5", "/dev/full"}));
}

// Closing leaves no empty file behind, but removes only an empty regular
// file: never a device the files were led to, nor a file that holds data.
TEST_F(Z12_Recording, ClosingRemovesOnlyAnEmptyFileOfItsOwn) {
    decoder.e_file = std::fopen("/dev/full", "r+b");
    ASSERT_NE(decoder.e_file, nullptr);
    std::strcpy(decoder.e_file_name, "/dev/full");
    const std::string empty = dir.Write("BEMPTS07.357", std::vector<unsigned char>{});
    decoder.b_file = std::fopen(empty.c_str(), "r+b");
    std::strcpy(decoder.b_file_name, empty.c_str());
    // Switching off closes both files at once: the device must outlast it, the empty regular file
    // must go.
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_FALSE(std::filesystem::exists(empty));
    const std::string kept = dir.Write("EKEPTS07.357", std::vector<unsigned char>{0xAA});
    // "r+b" opens the file without emptying it, so its one byte is still there when closing
    // decides whether to remove it.
    decoder.e_file = std::fopen(kept.c_str(), "r+b");
    std::strcpy(decoder.e_file_name, kept.c_str());
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// The E file already holds one byte, which must stay in front of the new records.
TEST_F(Z12_Recording, EphemeridesAreAppendedToTheEFile) {
    dir.Write("EMOLKS07.357", std::vector<unsigned char>{0xAA});
    Identify(decoder, 3);
    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    // An epoch without raw records is enough to open the pair; the ephemerides read next need the
    // open E file.
    Record(T0, 0);
    Byte_Server source;
    for (int prn : {3, 17}) {
        nav_messages::Snv m;
        m.prn = prn;
        const auto body = nav_messages::Snv_Body(m);
        source.Put_Bytes(body.data(), body.size());
        ASSERT_TRUE(decoder.read_Eph(source));
    }
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    const auto e = File("EMOLKS07.357");
    // 1 + 2 * 129 = 259 bytes. Each record begins with its satellite number, at offsets 1 and 130.
    ASSERT_EQ(e.size(), 1 + 2 * 129u);
    EXPECT_EQ(e[0], 0xAA);
    EXPECT_EQ(e[1], 3);
    EXPECT_EQ(e[1 + 129], 17);
}

// Stands apart from the fixture because the decoder must be allowed to send queries (no_control
// false) and needs a port that keeps what is sent. The fake clock moves only by Advance, so the 10
// s can be tried exactly.
TEST(B_File_Queries, NewPairAsksForEphemeridesAndTheIdentificationAtMostEvery10s) {
    test_support::Temp_Dir dir;
    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    test_support::Report_Capture reports;
    test_support::Recording_Port port{9600};
    Recorder<Ashtech_Z12> decoder(false);
    decoder.Connect(static_cast<Byte_Client*>(&port));
    decoder.port_letter = 'A';
    decoder.port_speed_code = '5';
    Prefix() = dir.Path().string() + "/";

    decoder.Set_E_B_File(&Name_Callback, 3600, "MOLK");
    auto record = [&](double gps) {
        Fill_Epoch(decoder, gps, 1);
        decoder.Write_B_Epoch(gps);
    };
    record(T0);
    EXPECT_EQ(Occurrences(port.Text(), "$PASHQ,SNV"), 1);
    EXPECT_EQ(Occurrences(port.Text(), "$PASHQ,RID"), 1);
    clock.Advance(9);
    record(T0 + 9);
    // 9 s after the first query nothing is sent; at 11 s, below, the second one goes out.
    EXPECT_EQ(Occurrences(port.Text(), "$PASHQ,RID"), 1);
    clock.Advance(2);
    record(T0 + 11);
    EXPECT_EQ(Occurrences(port.Text(), "$PASHQ,RID"), 2);
    // Each of the three skipped epochs is reported, though only two queries were sent: the 10 s
    // limit holds for queries, not for reports.
    EXPECT_EQ(reports.Count(270), 3);

    Identify(decoder, 3);
    record(T0 + 12);
    EXPECT_EQ(Occurrences(port.Text(), "$PASHQ,RID"), 2);
    // 90 + 67 + 97 = 254 bytes: only the epoch after the identification is in the file.
    EXPECT_EQ(test_support::Temp_Dir::Read(dir.File("BMOLKS07.357")).size(),
              HEADER + POSITION + DUAL);
    decoder.Set_E_B_File(nullptr, 3600, nullptr);
    // The prefix is shared by all tests of the program, and no fixture destructor clears it here.
    Prefix().clear();
}

}  // namespace
