// The host sets up the raw recording and the week reference while the reader
// thread decodes and writes the files: every epoch and almanac is recorded
// as when the recording was set up once before the stream began.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "decode/ashtech/models.h"
#include "platform/kernel/m_time.h"
#include "platform/kernel/stream_source.h"
#include "stream/stream_test_base.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

constexpr int SAMPLE_WEEK = 1459;

// Where the name callback points; set before any reader thread starts.
std::string& Prefix() {
    static std::string prefix;
    return prefix;
}

char* Name_Callback(double gps_seconds, int& year, int& day_of_year) {
    const mTime t(gps_seconds);
    year = t.get_year();
    day_of_year = t.get_day_of_year();
    char* text = static_cast<char*>(std::malloc(Prefix().size() + 1));
    if (text) std::memcpy(text, Prefix().c_str(), Prefix().size() + 1);
    return text;
}

// Every file of the directory by name, with its content.
std::map<std::string, std::vector<unsigned char>> Files(const std::filesystem::path& dir) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] =
            test_support::Temp_Dir::Read(entry.path().string());
    return files;
}

// Decodes the Z-12 sample on a reader thread into files under dir; while
// the stream runs, `meanwhile` is called on this thread again and again.
template <typename Meanwhile>
void Record_Sample(const test_support::Temp_Dir& dir, Meanwhile meanwhile) {
    Prefix() = (dir.Path() / "").string();
    std::unique_ptr<Ashtech_Z12> decoder = Quiet_Z12();
    decoder->Set_E_B_File(&Name_Callback, 3600, "SAMP");
    File_Source source(std::string(ASHTECH_SOURCE_DIR) + "/examples/z12_sample.bin",
                       Stream_Source::Mode::Threaded, 512);
    source.Connect(decoder.get());
    source.Work();
    while (!source.Finished()) meanwhile(*decoder);
    source.Stop();
    source.Disconnect();
    decoder.reset();  // closes the files
}

// The files recorded while the setup was made again and again, against
// those of a recording set up once.
void Expect_Same_Files(const std::map<std::string, std::vector<unsigned char>>& expected,
                       const std::filesystem::path& dir) {
    const auto got = Files(dir);
    for (const auto& [name, bytes] : got) EXPECT_TRUE(expected.count(name)) << name;
    for (const auto& [name, bytes] : expected) {
        // An ephemeris that arrives while the pair is closed is not kept:
        // opening the pair asks the receiver for all of them again; an E
        // file that got none is not left behind empty.
        if (name[0] == 'E') {
            if (got.count(name)) {
                EXPECT_LE(got.at(name).size(), bytes.size()) << name;
            }
            continue;
        }
        ASSERT_TRUE(got.count(name)) << name;
        EXPECT_TRUE(got.at(name) == bytes)
            << name << ": " << got.at(name).size() << " bytes, " << bytes.size() << " expected";
    }
}

TEST(Recording_While_Streaming, SettingUpAgainAndAgainLosesNothing) {
    test_support::Report_Capture reports;
    test_support::Temp_Dir once;
    Record_Sample(once, [](Ashtech&) {});
    const auto expected = Files(once.Path());
    ASSERT_FALSE(expected.empty());

    // The reader may finish the small sample before this thread has set
    // the recording up more than once (a fast build on a busy machine):
    // such a run proves nothing and is made again, a bounded number of times.
    int calls = 0;
    for (int attempt = 0; attempt < 50 && calls < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        test_support::Temp_Dir again;
        calls = 0;
        Record_Sample(again, [&](Ashtech& decoder) {
            decoder.Set_E_B_File(&Name_Callback, 3600, "SAMP");
            decoder.Set_Week_Reference(SAMPLE_WEEK);
            ++calls;
        });
        Expect_Same_Files(expected, again.Path());
    }
    EXPECT_GT(calls, 1);
}

}  // namespace
