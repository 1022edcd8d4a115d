// Raw recording when the disk fails it, end to end through the framer from a
// recorded file: files that cannot be opened, and a disk that is full when
// the next pair of files begins. Every failure is reported with its number,
// decoding goes on, and what was written before stays intact and readable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "decode/ashtech/models.h"
#include "fault_session.h"
#include "platform/clock.h"
#include "platform/kernel/stream_source.h"
#include "support/record_collector.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using fault_test::Epoch;

constexpr int T0 = 68390;      // ten seconds before 19:00 of the GPS day (occupation 'S')
constexpr int SWITCH = 68400;  // the next pair ('T') begins
constexpr int EPOCHS = 20;
constexpr size_t HEADER = 90, POSITION = 67, RAW = 97, EPHEMERIS = 129;

std::string& Prefix() {
    static std::string prefix;
    return prefix;
}

// The host's name callback: the prefix, and 23 December 2007 (day 357).
char* Name_Callback(double, int& year, int& day_of_year) {
    year = 2007;
    day_of_year = 357;
    char* text = static_cast<char*>(std::malloc(Prefix().size() + 1));
    if (text) std::memcpy(text, Prefix().c_str(), Prefix().size() + 1);
    return text;
}

// Ten epochs in the first hour, ten in the next, an ephemeris and an almanac
// in each.
wire::Bytes Session() {
    wire::Bytes s = fault_test::Start(T0);
    for (int t = T0; t < T0 + EPOCHS; ++t) {
        wire::Append(s, Epoch(t));
        if (t == T0 + 3 || t == SWITCH + 2)
            wire::Append(s, nav_messages::Snv_Message(fault_test::Ephemeris(t)));
        if (t == T0 + 4 || t == SWITCH + 3) {
            nav_messages::Sal sal;
            sal.msg_second = t;
            wire::Append(s, nav_messages::Sal_Message(sal));
        }
    }
    return s;
}

class Recording_Faults : public ::testing::Test {
  protected:
    // Decodes the session from its file, recording under the prefix.
    void Decode(const std::string& prefix) {
        Prefix() = prefix;
        const std::string input = dir.Write("session.bin", Session());
        std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
        decoder->Obs_Server::Connect(&epochs);
        decoder->Set_E_B_File(&Name_Callback, 3600, "SITE");
        File_Source source(input, Stream_Source::Mode::Threaded);
        source.Connect(decoder.get());
        source.Work();
        ASSERT_TRUE(source.Wait_Finished(30.0));
        source.Stop();
        source.Disconnect();
    }
    std::string Recorded(const std::string& name) const { return dir.File(name); }

    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    test_support::Temp_Dir dir;
    test_support::Obs_Collector epochs;
    test_support::Report_Capture reports;
};

TEST_F(Recording_Faults, FilesThatCannotBeOpenedAreReportedAndDecodingGoesOn) {
    // A directory under a regular file cannot exist, whoever runs the test.
    const std::string blocker = dir.Write("blocker", std::string("x"));
    Decode(blocker + "/sub/");

    EXPECT_EQ(epochs.Count(), static_cast<size_t>(EPOCHS)) << reports.Dump();
    // Both pairs (E, then B) and both almanacs (the file's creation, then its writer).
    ASSERT_EQ(reports.Count(253), 8) << reports.Dump();
    for (const Report& r : reports.With_Number(253)) {
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.args[0].rfind(blocker + "/sub/", 0), 0u) << r.args[0];
    }
    EXPECT_EQ(reports.With_Number(253)[0].args[0], blocker + "/sub/ESITES07.357");
    EXPECT_EQ(reports.With_Number(253)[1].args[0], blocker + "/sub/BSITES07.357");
    EXPECT_FALSE(std::filesystem::exists(blocker + "/sub"));
}

TEST_F(Recording_Faults, FullDiskAtTheNextPairKeepsTheFirstHourIntact) {
    // The disk is full from the second hour on: its files lead to /dev/full.
    for (const char* name : {"BSITET07.357", "ESITET07.357"})
        std::filesystem::create_symlink("/dev/full", Recorded(name));
    Decode(dir.Path().string() + "/");

    EXPECT_EQ(epochs.Count(), static_cast<size_t>(EPOCHS)) << "decoding goes on";
    EXPECT_GE(reports.Count(257), 1) << "the header of the full B file\n" << reports.Dump();
    for (const Report& r : reports.With_Number(257)) EXPECT_EQ(r.args[0], Recorded("BSITET07.357"));
    ASSERT_EQ(reports.Count(250), 1) << "the ephemeris of the second hour\n" << reports.Dump();
    EXPECT_EQ(reports.With_Number(250)[0].args,
              (std::vector<std::string>{"5", Recorded("ESITET07.357")}));

    // The first hour: header, ten positions with their raw records, readable.
    const auto b = test_support::Temp_Dir::Read(Recorded("BSITES07.357"));
    const size_t record = POSITION + fault_test::SATELLITES * RAW;
    ASSERT_EQ(b.size(), HEADER + 10 * record);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 8), "Version:");
    for (int k = 0; k < 10; ++k) {
        const unsigned char* p = b.data() + HEADER + k * record;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "SITE");
        double tow;
        std::memcpy(&tow, p + 4, sizeof tow);
        EXPECT_EQ(tow, T0 + k);
        EXPECT_EQ(p[66], fault_test::SATELLITES) << "raw records that follow";
        EXPECT_EQ(p[POSITION], 5) << "the first satellite's record";
    }
    const auto e = test_support::Temp_Dir::Read(Recorded("ESITES07.357"));
    ASSERT_EQ(e.size(), EPHEMERIS);
    EXPECT_EQ(e[0], 5);
    EXPECT_EQ(test_support::Temp_Dir::Read(Recorded("ALM07.357")).size(), 2240u)
        << "the almanac file, on the same disk, was written";
}

}  // namespace
