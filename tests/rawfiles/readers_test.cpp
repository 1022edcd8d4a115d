// The readers on their own: the week a fileset's name resolves, the site
// information text, GPS and GLONASS ephemeris records told apart, and
// siblings found in either case.
#include <gtest/gtest.h>

#include <filesystem>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/e_file.h"
#include "rawfiles/fileset.h"
#include "rawfiles/rawfiles_support.h"
#include "rawfiles/s_file.h"
#include "rawfiles/stream_rebuilder.h"
#include "support/report_capture.h"

namespace {

using rawfiles_test::B_File_Fixture;
using rawfiles_test::Position;
using rawfiles_test::Satellite;

// Calls the raw-file readers directly and compares what they return with values worked out by hand
// or with an earlier reading of the same bytes. The tests share no state: each builds its own
// input, in memory or as files of a temporary folder. Where a reader has to report something, a
// Report_Capture is created before the call and its count by number is checked after it. Only the
// ephemeris test runs the program, to get a recorded E file whose bytes it then changes.
TEST(Session_Week, TenBitHeaderWeeksResolveNearTheFileNameDate) {
    const struct {
        const char* name;
        // Ten bits count weeks modulo 1024, so the answer is this value plus the multiple of 1024
        // that comes nearest the name's date: 979 + 1024 = 2003 for day 152 of 2018, and 104 + 2 *
        // 1024 = 2152 for day 100 of 2021.
        uint32_t header_week;
        // The last row can tell the two sources apart: near week 2152, the name's date, 435 would
        // become 2483 (331 weeks off) and not 1459 (693 weeks off).
        std::optional<int> reference;
        int week;
    } cases[] = {
        {"B0810A94.075", 740, {}, 740},     // not 1764, as the below-800 rule would have it
        {"B0810A18.152", 979, {}, 2003},    // before the 2019 roll-over
        {"B0810A21.100", 104, {}, 2152},    // after it
        {"B0810A21.100", 2152, {}, 2152},   // a full week stays
        {"B0810A21.100", 435, 1459, 1459},  // --week-ref wins over the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.header_week));
        test_support::Temp_Dir dir;
        B_File_Fixture b("Z-XII3", "1C00", "4PRT", c.header_week, 3);
        b.Epoch(Position("0810", 86400.0), {Satellite(5, 1)});
        const std::string path = dir.Write(c.name, b.Bytes());
        // Has to exist before Rebuild_Stream runs, or the report of the week would not be counted.
        test_support::Report_Capture reports;
        const rawfiles::Rebuilt_Fileset r =
            rawfiles::Rebuild_Stream(rawfiles::Fileset_Of(path), {c.reference});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.week, c.week);
        EXPECT_EQ(reports.Count(5940), 1) << "the week used, reported once";
    }
}

// What the recorder writes beside its B files reads back field by field;
// what it does not know stays unset.
TEST(Site_Information, TheWrittenSiteFileReadsBack) {
    rawfiles::Site_Information info;
    info.site = "MUC1";
    info.session = "C";
    info.week = 1459;
    info.time = 268050;
    // Both heights are set because the mean is taken over the two; being equal, they must give
    // 1.2345 back.
    info.before.antenna_height = info.after.antenna_height = 1.2345;
    info.receiver_type = "Z-XII3";
    info.nav_version = "4PRT";
    const std::string text = rawfiles::S_File_Text(info);
    // The leading line break makes sure that the receiver line starts a line of its own and ends
    // the one before it with CR LF.
    EXPECT_NE(text.find("\r\nRECEIVER Type:   Z-XII3 Nav: 4PRT"), std::string::npos) << text;
    const std::optional<rawfiles::Site_Information> back = rawfiles::Parse_S_File(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->site, "MUC1");
    EXPECT_EQ(back->session, "C");
    EXPECT_EQ(back->week, 1459);
    EXPECT_EQ(back->time, 268050.0);
    EXPECT_DOUBLE_EQ(*back->Mean_Antenna_Height(), 1.2345);
    // A pressure never set must come back as no value, not as a measured 0.
    EXPECT_FALSE(back->before.pressure);
    EXPECT_EQ(back->receiver_type, "Z-XII3");
    EXPECT_EQ(back->nav_version, "4PRT");
    // Text fields have no separate unset state here: an unknown one reads back as an empty string,
    // while unknown numbers are empty optionals.
    EXPECT_EQ(back->channel_version, "");
    EXPECT_EQ(back->type, "");
    // Nothing known but the site: still a site file, every other field unset.
    rawfiles::Site_Information bare;
    bare.site = "AB";
    const auto bare_back = rawfiles::Parse_S_File(rawfiles::S_File_Text(bare));
    ASSERT_TRUE(bare_back);
    EXPECT_EQ(bare_back->site, "AB");
    EXPECT_FALSE(bare_back->week);
    EXPECT_FALSE(bare_back->Mean_Antenna_Height());
}

TEST(Site_Information, TheSiteFileTextGivesItsFields) {
    const std::string text =
        "************ SITE INFORMATION *********************************\r\n"
        "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n"
        "0810  211036  740   386319    A  ___ ___ ____ ___ _____________  GEODETIC\r\n"
        "\r\n"
        "          HI   T-DRY T-WET  HUMIDITY  PRESSURE\r\n"
        "BEFORE  1.2600    0     0      0        0.0\r\n"
        "AFTER   1.2620   12     9     55     1013.2\r\n"
        "\r\n"
        "RECEIVER Type:   Z-XII3 Nav: 1C00  Channel: 1C00  Options: C23\r\n"
        "***************************************************************\r\n";
    const std::optional<rawfiles::Site_Information> s = rawfiles::Parse_S_File(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->site, "0810");
    EXPECT_EQ(s->session, "A");
    EXPECT_EQ(s->week, 740);
    EXPECT_EQ(s->time, 386319.0);
    EXPECT_EQ(s->receiver_code, "");  // underscores: unset
    EXPECT_EQ(s->type, "GEODETIC");
    // The mean of 1.2600 and 1.2620.
    EXPECT_DOUBLE_EQ(*s->Mean_Antenna_Height(), 1.261);
    // The BEFORE line has 0.0 here and 0 for the humidity, so a reader that mixed up the two lines
    // would fail on this and the next check.
    EXPECT_EQ(s->after.pressure, 1013.2);
    EXPECT_EQ(s->after.humidity, 55.0);
    EXPECT_EQ(s->receiver_type, "Z-XII3");
    EXPECT_EQ(s->nav_version, "1C00");
    EXPECT_EQ(s->channel_version, "1C00");
    EXPECT_EQ(s->options, "C23");

    // The last text has the title and a NAME line but no line of values, so recognising the title
    // is not enough.
    for (const char* bad : {"", "just some text\r\n", "SITE INFORMATION\r\nNAME\r\n"})
        EXPECT_FALSE(rawfiles::Parse_S_File(bad)) << bad;
    test_support::Temp_Dir dir;
    test_support::Report_Capture reports;
    // Bytes that are no site text give no value and one report; the caller gets no half-filled
    // result.
    EXPECT_FALSE(rawfiles::Read_S_File(dir.Write("S0810A94.075", "\x01\x02\x03")));
    EXPECT_EQ(reports.Count(5920), 1);
}

// The E file of the GG24 sample holds GPS and GLONASS records.
std::vector<unsigned char> Recorded_Gg24_E_File(const test_support::Temp_Dir& dir) {
    const auto out = dir.Path() / "rec";
    cli_run::Run("decode --quiet --model gg24 --record " + out.string() + " " +
                     cli_run::Source("examples/gg24_sample.bin"),
                 "gg24");
    return test_support::Temp_Dir::Read(rawfiles_test::File_Starting(out, 'E'));
}

TEST(Ephemeris_Records, GpsAndGlonassAreToldApartByReceiverTailAndFrequency) {
    test_support::Temp_Dir dir;
    std::vector<unsigned char> e = Recorded_Gg24_E_File(dir);
    ASSERT_EQ(e.size() % rawfiles::E_RECORD_SIZE, 0u);
    // An empty file would pass the check for whole records above, so this one keeps the test from
    // running on nothing.
    ASSERT_GT(e.size(), 0u);
    auto count = [](const std::vector<rawfiles::E_Record>& records, rawfiles::E_Record::Kind kind) {
        return std::count_if(records.begin(), records.end(),
                             [&](const auto& r) { return r.kind == kind; });
    };
    // The last argument tells whether the receiver can write GLONASS records. This reading is the
    // baseline for the two that follow.
    const std::vector<rawfiles::E_Record> both =
        rawfiles::Read_E_File("E", e.data(), e.size(), true);
    const long gps = count(both, rawfiles::E_Record::Kind::Gps);
    const long glonass = count(both, rawfiles::E_Record::Kind::Glonass);
    EXPECT_GT(gps, 0);
    EXPECT_GT(glonass, 0);
    // No record may be lost or counted twice: the two kinds together make up the file.
    EXPECT_EQ(static_cast<size_t>(gps + glonass), e.size() / rawfiles::E_RECORD_SIZE);

    // A GPS-only receiver writes no GLONASS records: they are skipped, with a report.
    {
        // Lives in a block of its own, so its count stays apart from that of the second capture
        // below.
        test_support::Report_Capture reports;
        const auto gps_only = rawfiles::Read_E_File("E", e.data(), e.size(), false);
        EXPECT_EQ(count(gps_only, rawfiles::E_Record::Kind::Glonass), 0);
        EXPECT_EQ(count(gps_only, rawfiles::E_Record::Kind::Gps), gps);
        // One report for each record skipped, not one for the file.
        EXPECT_EQ(reports.Count(5910), glonass);
    }

    // An unhealthy GPS satellite (health 1, fit 0) ends in the GLONASS tail
    // 1, 0, 0, 0: it stays GPS. A record cut short is reported.
    size_t first_gps = 0;
    while (both[first_gps].kind != rawfiles::E_Record::Kind::Gps) ++first_gps;
    // The offset is the record's place in e, so the writes below change the very bytes that are
    // read again.
    unsigned char* r = e.data() + both[first_gps].offset;
    r[125] = 1, r[126] = 0, r[127] = 0, r[128] = 0;
    // Taking 5 bytes off the end spoils only the last record; those before it keep their offsets
    // and their indices.
    e.resize(e.size() - 5);
    test_support::Report_Capture reports;
    const auto changed = rawfiles::Read_E_File("E", e.data(), e.size(), true);
    // The tail alone would now say GLONASS, so the kind must rest on more than these four bytes.
    EXPECT_EQ(changed[first_gps].kind, rawfiles::E_Record::Kind::Gps);
    EXPECT_EQ(rawfiles::Gps_Message_Of(changed[first_gps]).health, 1);
    EXPECT_EQ(reports.Count(5911), 1);
    EXPECT_EQ(changed.size(), both.size() - 1);
}

TEST(Fileset_Names, SiblingsAreFoundInEitherCase) {
    const struct {
        const char* b;
        const char* e;
        const char* s;
    } cases[] = {
        {"B0810A94.075", "E0810A94.075", "S0810A94.075"},
        {"b0810a94.075", "e0810a94.075", "s0810a94.075"},
        {"BROV1A94.075", "erov1a94.075", "Srov1A94.075"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        test_support::Temp_Dir dir;
        // Eight bytes are no whole B header, and the siblings are empty: the lookup has only the
        // names to go by.
        const std::string b = dir.Write(c.b, "Version:");
        const std::string e = dir.Write(c.e, "");
        const std::string s = dir.Write(c.s, "");
        dir.Write("E0811A94.075", "");  // another site
        dir.Write("alm94.075", "");
        const rawfiles::Fileset set = rawfiles::Fileset_Of(b);
        EXPECT_TRUE(set.named);
        EXPECT_EQ(set.e, e);
        EXPECT_EQ(set.s, s);
        // The almanac's name holds no site or session, only year and day, so the rows share one
        // spelling of it.
        EXPECT_EQ(set.alm, dir.File("alm94.075"));
        // The two digits 94 before the dot are the year 1994, and 075 after it is the day of the
        // year.
        EXPECT_EQ(set.name.year, 1994);
        EXPECT_EQ(set.name.day, 75);
    }
}

// A folder's filesets take their siblings from one listing of each folder:
// the same files as each B file looked up alone, and never a sibling of a
// folder beside its own.
TEST(Fileset_Siblings, AFolderOfFilesetsFindsEachOnesOwnSiblings) {
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "day1");
    std::filesystem::create_directories(dir.Path() / "day2");
    dir.Write("day1/B0810A94.075", "Version:");
    dir.Write("day1/e0810a94.075", "");
    dir.Write("day1/E0810B94.075", "");
    dir.Write("day1/B0810B94.075", "Version:");
    dir.Write("day1/s0810b94.075", "");
    dir.Write("day1/S0810B94.075", "");  // the exact spelling wins
    dir.Write("day1/alm94.075", "");
    dir.Write("day2/B0810A94.075", "Version:");  // same name, no siblings here
    dir.Write("day2/ALM94.076", "");             // another day's almanac
    const std::vector<rawfiles::Fileset> sets = rawfiles::Filesets_In(dir.Path().string(), true);
    // The loop below indexes expected by the position in sets, so a fourth fileset would read past
    // its end; the test stops here instead.
    ASSERT_EQ(sets.size(), 3u);
    const struct {
        // An empty string stands for a sibling that was not found. The order of the rows matters
        // too: day1 before day2, and within day1 session A before B.
        std::string b, e, s, alm;
    } expected[] = {
        {dir.File("day1/B0810A94.075"), dir.File("day1/e0810a94.075"), "",
         dir.File("day1/alm94.075")},
        {dir.File("day1/B0810B94.075"), dir.File("day1/E0810B94.075"),
         dir.File("day1/S0810B94.075"), dir.File("day1/alm94.075")},
        {dir.File("day2/B0810A94.075"), "", "", ""},
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(expected[i].b);
        // The second way to the same answer: one B file looked up by itself must find what the
        // listing of the whole folder found.
        const rawfiles::Fileset alone = rawfiles::Fileset_Of(sets[i].b);
        for (const rawfiles::Fileset& set : {sets[i], alone}) {
            EXPECT_EQ(set.b, expected[i].b);
            EXPECT_EQ(set.e, expected[i].e);
            EXPECT_EQ(set.s, expected[i].s);
            EXPECT_EQ(set.alm, expected[i].alm);
        }
    }
}

}  // namespace
