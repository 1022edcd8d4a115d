// Header lines that depend on the receiver and the file: the SCA-12's
// single-frequency types, the GLONASS slots and their frequency numbers,
// MARKER TYPE and long comments.
#include <gtest/gtest.h>

#include <algorithm>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "rinex/rinex_writer.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

// Converts streams, samples and hand-made records to RINEX and checks the header lines in the
// files read back. Two ways lead to the writer: rinex_run::Run takes bytes through the decoder,
// while the GLONASS and marker tests call rinex::Writer directly with records from Record, so that
// they control exactly which ephemerides and almanac entries it knows. In those direct tests
// Finish must succeed before the file list is used and the text read. The last two tests run on
// sample recordings and check agreement and order, not fixed values.
constexpr double T0 = 66950.0;

// The list for a system that the header does not declare makes at() throw, which fails the test.
// Version 2 has one list for all systems, kept under a blank; version 3 has one for each system
// letter.
std::string Types_Of(const rinex_reader::Obs_File& f, char system) {
    std::string types;
    for (const auto& t : f.types.at(system)) types += (types.empty() ? "" : " ") + t;
    return types;
}

// An SCA-12 as it talks without being asked: C/A records (MCA) and
// positions, no identification.
wire::Bytes Sca12_Stream() {
    // Five epochs of satellites 4 and 5, each closed by a position. No identification is sent, so
    // the set of types has to come from the model given to Run.
    wire::Bytes out;
    nav_messages::Snv snv;
    snv.tow = static_cast<int32_t>(T0 - 5);
    wire::Append(out, nav_messages::Snv_Message(snv));
    for (int n = 0; n < 5; ++n) {
        const double t = T0 + n;
        for (int i = 0; i < 2; ++i) {
            ashtech_messages::Observation o;
            // The time within the half hour in 50-ms ticks: 7000 for the first epoch, then 20 more
            // for each second.
            o.seq = static_cast<uint16_t>(std::lround(std::fmod(t, 1800.0) * 20.0) % 36000);
            o.left = static_cast<uint8_t>(1 - i);
            o.svprn = static_cast<uint8_t>(4 + i);
            o.channel = static_cast<uint8_t>(i + 1);
            // Only the first signal is filled in; the message is a C/A record.
            o.signals[0].range = 0.07;
            o.signals[0].phase = 1.0e6 + n;
            o.signals[0].ireg = 100;
            wire::Append(out, ashtech_messages::Mca(o));
        }
        ashtech_messages::Position_Fix p;
        p.time_ms = static_cast<int32_t>(std::lround(t * 1000.0));
        wire::Append(out, ashtech_messages::Pbn(p));
    }
    return out;
}

TEST(Rinex_Headers, Sca12DeclaresItsSingleFrequencyTypes) {
    for (int version : {2, 3}) {
        test_support::Temp_Dir dir;
        rinex_run::Result run;
        rinex_run::Run("sca12", Sca12_Stream(), rinex_run::Options_For(dir.Path(), version), run);
        ASSERT_TRUE(run.ok) << run.error;
        ASSERT_FALSE(run.files.empty());
        const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(run.files[0]));
        ASSERT_EQ(file.epochs.size(), 5u);
        if (version == 2) {
            EXPECT_EQ(Types_Of(file, ' '), "C1 L1 D1 S1");
            // The second factor is 0 because the file has no L2.
            EXPECT_EQ(rinex_reader::Trim(file.header.First("WAVELENGTH FACT L1/2")), "1     0");
        } else {
            EXPECT_EQ(Types_Of(file, 'G'), "C1C L1C D1C S1C");
        }
        // The satellite must hold as many values as the header declares types, or the columns
        // would be read as the wrong type.
        EXPECT_EQ(file.epochs[0].satellites[0].values.size(), 4u);
    }
}

using rinex_run::Hand_Epoch;

RAWDATA Record(int svprn) {
    RAWDATA r{};
    r.svprn = static_cast<uint8_t>(svprn);
    r.obs[0].raw_range = svprn > 32 ? 14.07 : 0.07;
    r.obs[0].phase = 1e6;
    r.obs[0].ireg = 45;
    return r;
}

// R03 has an ephemeris (and an almanac that says otherwise), R05 only an
// almanac, R09 neither; R12 has an ephemeris but is not in the file.
TEST(Rinex_Headers, GlonassSlotsOfTheFileFromEphemerisElseAlmanac) {
    test_support::Temp_Dir dir;
    auto options = rinex_run::Options_For(dir.Path(), 3);
    // The text breaks at a blank: the words up to SECOND take 59 columns, and LINE would pass the
    // 60 that a header line has for content.
    options.header.comments = {
        "A COMMENT OF MORE THAN SIXTY CHARACTERS GOES ON TO A SECOND LINE INSTEAD OF BEING CUT "
        "SHORT"};
    rinex::Writer writer(options);
    for (int slot : {3, 12}) {
        GlonassEph g;
        g.slot = static_cast<uint8_t>(slot);
        g.k = static_cast<int8_t>(slot == 3 ? -3 : 1);
        // Seconds counted from the GPS epoch, week 1459 included: 882470150, which still fits an
        // int.
        g.tref = static_cast<int>(1459 * 604800 + T0);
        writer.Raw_Glonass_Ephemeris(g);
    }
    // Given after the ephemeris and with another number, 6 against -3, so a writer that simply
    // kept the latest value would fail the check on R03.
    writer.Raw_Glonass_Almanac_Channel(3, 6);
    writer.Raw_Glonass_Almanac_Channel(5, 2);
    Hand_Epoch h;
    h.blocks = 1;
    // One GPS satellite, then R03, R05 and R09. Slot 12 is left out so that its ephemeris has
    // nothing in the file to describe.
    h.records = {Record(4), Record(35), Record(37), Record(41)};
    writer.Raw_Epoch_Closed(h.Get(T0));
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    const auto file = rinex_reader::Read_Obs(rinex_run::Read_Text(writer.Files_Written().at(0)));
    EXPECT_EQ(file.header.Count("GLONASS SLOT / FRQ #"), 1);
    // The leading 2 counts the listed slots: R03 takes -3 from its ephemeris and R05 takes 2 from
    // the almanac. R09 is not counted, having no number, and is named in a comment instead; R12
    // does not appear.
    EXPECT_EQ(rinex_reader::Trim(file.header.First("GLONASS SLOT / FRQ #")), "2 R03 -3 R05  2");
    EXPECT_TRUE(file.header.Has("COMMENT", "R09: FREQUENCY NUMBER UNKNOWN"));
    EXPECT_FALSE(file.header.Has("COMMENT", "R03"));
    // The long comment in two lines, nothing lost.
    EXPECT_TRUE(
        file.header.Has("COMMENT", "A COMMENT OF MORE THAN SIXTY CHARACTERS GOES ON TO A SECOND"));
    EXPECT_TRUE(file.header.Has("COMMENT", "LINE INSTEAD OF BEING CUT SHORT"));
    EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER TYPE")), "GEODETIC");
}

// An empty setting gives GEODETIC in version 3 and a given type is passed through. Version 2 gets
// no such line, for which the reader's First returns the text <missing>.
TEST(Rinex_Headers, MarkerTypeInRinex3Only) {
    struct Case {
        int version;
        const char* given;
        const char* written;
    } cases[] = {{3, "", "GEODETIC"}, {3, "NON_GEODETIC", "NON_GEODETIC"}, {2, "", "<missing>"}};
    for (const Case& c : cases) {
        test_support::Temp_Dir dir;
        auto options = rinex_run::Options_For(dir.Path(), c.version);
        options.header.marker_type = c.given;
        rinex::Writer writer(options);
        Hand_Epoch h;
        // One signal block is enough here: the epoch is only there so that the writer has an
        // observation file to write.
        h.blocks = 1;
        h.records = {Record(4)};
        writer.Raw_Epoch_Closed(h.Get(T0));
        ASSERT_TRUE(writer.Finish()) << writer.Error();
        const auto file =
            rinex_reader::Read_Obs(rinex_run::Read_Text(writer.Files_Written().at(0)));
        EXPECT_EQ(rinex_reader::Trim(file.header.First("MARKER TYPE")), c.written) << c.version;
    }
}

// The decoder hands on the almanac's frequency numbers: the GG24 sample's
// agree with its ephemerides'.
TEST(Rinex_Headers, AlmanacFrequencyNumbersReachTheWriter) {
    test_support::Temp_Dir dir;
    rinex_run::Result run;
    rinex_run::Run("gg24", rinex_run::Read_Bytes(rinex_run::Sample("gg24")),
                   rinex_run::Options_For(dir.Path(), 3), run);
    ASSERT_TRUE(run.ok) << run.error;
    // Both lists must hold something, or the loop below would pass without comparing anything.
    ASSERT_FALSE(run.capture.almanac_channels.empty());
    ASSERT_FALSE(run.capture.glonass.empty());
    for (const GlonassEph& g : run.capture.glonass) {
        // Asserted first, since at() would throw for a slot without an almanac entry. The slot is
        // cast to int because a byte would print as a character.
        ASSERT_TRUE(run.capture.almanac_channels.count(g.slot)) << int(g.slot);
        EXPECT_EQ(run.capture.almanac_channels.at(g.slot), g.k) << int(g.slot);
    }
}

// The header lines the format requires, in the order they must come where
// the format fixes it, in every sample file.
TEST(Rinex_Headers, RequiredLinesOfEachVersion) {
    // These are the required labels in the order the test demands. Other lines, such as comments,
    // may stand between them, because the search skips what it does not look for.
    const std::vector<std::string> v2 = {
        "RINEX VERSION / TYPE", "PGM / RUN BY / DATE",  "MARKER NAME",
        "OBSERVER / AGENCY",    "REC # / TYPE / VERS",  "ANT # / TYPE",
        "APPROX POSITION XYZ",  "ANTENNA: DELTA H/E/N", "WAVELENGTH FACT L1/2",
        "# / TYPES OF OBSERV",  "TIME OF FIRST OBS",    "END OF HEADER"};
    const std::vector<std::string> v3 = {
        "RINEX VERSION / TYPE", "PGM / RUN BY / DATE", "MARKER NAME",       "MARKER TYPE",
        "OBSERVER / AGENCY",    "REC # / TYPE / VERS", "ANT # / TYPE",      "APPROX POSITION XYZ",
        "ANTENNA: DELTA H/E/N", "SYS / # / OBS TYPES", "TIME OF FIRST OBS", "SYS / PHASE SHIFT",
        "GLONASS SLOT / FRQ #", "GLONASS COD/PHS/BIS", "END OF HEADER"};
    for (const char* model : {"z12", "gg24"})
        for (int version : {2, 3}) {
            SCOPED_TRACE(testing::Message() << model << " " << version);
            test_support::Temp_Dir dir;
            rinex_run::Result run;
            rinex_run::Run(model, rinex_run::Read_Bytes(rinex_run::Sample(model)),
                           rinex_run::Options_For(dir.Path(), version), run);
            ASSERT_TRUE(run.ok) << run.error;
            std::vector<std::string> labels;
            for (const auto& line : rinex_reader::Lines(rinex_run::Read_Text(run.files.at(0)))) {
                // A header line's label stands in the 20 columns after the first 60.
                labels.push_back(rinex_reader::Trim(rinex_reader::Cols(line, 60, 20)));
                // Stops here so that no observation line is taken for a label.
                if (labels.back() == "END OF HEADER") break;
            }
            const bool glonass = std::string(model) == "gg24";
            size_t at = 0;
            for (const std::string& label : version == 2 ? v2 : v3) {
                // The GLONASS lines are asked only of the GG24; for the Z-12 they are passed over,
                // so their presence or absence goes unchecked.
                if (!glonass && label.rfind("GLONASS", 0) == 0) continue;
                // Searching from the last match on, not from the top, is what tests the order: a
                // label that stands only before that point counts as not found.
                const auto found = std::find(labels.begin() + at, labels.end(), label);
                ASSERT_NE(found, labels.end()) << label << " missing or out of order";
                at = static_cast<size_t>(found - labels.begin());
            }
        }
}

}  // namespace
