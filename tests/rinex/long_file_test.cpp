// Observation files whose body goes to the disk before the file ends: the
// header goes into the room left for it when it came out as long as it
// looked then, and header and body are put together anew when something
// seen later (here a phase too large for its field) made it longer. Either
// way the file is whole, and an older file of its name that it replaces
// keeps its permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "rinex/rinex_writer.h"
#include "rinex_reader.h"
#include "rinex_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int EPOCHS = 3000;  // about 2.5 MB of RINEX 2 with 12 satellites
constexpr double FIRST_TOW = 1000.0;
constexpr double LARGE_PHASE = 12345678901.25;

// Writes EPOCHS epochs of 12 satellites; the first satellite's phase is
// LARGE_PHASE at epoch large_at (none when negative). The file's path.
std::string Write(const fs::path& dir, int version, int large_at) {
    rinex::Writer writer(rinex_run::Options_For(dir, version));
    rinex_run::Hand_Epoch h;
    h.records.resize(12);
    for (int s = 0; s < 12; ++s) h.records[s].svprn = static_cast<uint8_t>(s + 1);
    for (int i = 0; i < EPOCHS; ++i) {
        for (int s = 0; s < 12; ++s)
            for (auto& o : h.records[s].obs) {
                o.raw_range = 0.07 + 1e-6 * s;
                o.phase = i == large_at && s == 0 ? LARGE_PHASE : 1000.0 * (s + 1) + i;
                o.ireg = 100;
            }
        writer.Raw_Epoch_Closed(h.Get(FIRST_TOW + i));
    }
    EXPECT_TRUE(writer.Finish()) << writer.Error();
    const auto files = writer.Files_Written();
    return files.empty() ? "" : files[0];
}

TEST(Rinex_Long_File, HeaderInItsRoomOrJoinedAnewWhenItGrewLate) {
    struct Case {
        const char* what;
        int version;
        int large_at;
    } cases[] = {
        {"header as long as it looked", 2, -1},
        {"large phase at the first epoch", 2, 0},
        {"large phase after the first write", 2, EPOCHS - 10},
        {"RINEX 3, large phase after the first write", 3, EPOCHS - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        const std::string path = Write(dir.Path(), c.version, c.large_at);
        ASSERT_FALSE(path.empty());
        // Written again over an older file of the name with permissions of its own.
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        ASSERT_EQ(Write(dir.Path(), c.version, c.large_at), path);

        const std::string text = rinex_run::Read_Text(path);
        EXPECT_EQ(text.find('\0'), std::string::npos);
        EXPECT_EQ(text.find("RINEX VERSION / TYPE"), 60u);
        const size_t end = text.find("END OF HEADER\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(text[end + 14], c.version == 2 ? ' ' : '>');
        const auto file = rinex_reader::Read_Obs(text);
        ASSERT_EQ(file.epochs.size(), static_cast<size_t>(EPOCHS));
        EXPECT_EQ(file.epochs.back().second, static_cast<int>(FIRST_TOW + EPOCHS - 1) % 60);
        const int l1 = file.Index(c.version == 2 ? ' ' : 'G', c.version == 2 ? "L1" : "L1C");
        for (int i : {0, EPOCHS - 10, EPOCHS - 1}) {
            const double sent = i == c.large_at ? LARGE_PHASE - 1.2e10 : 1000.0 + i;
            EXPECT_NEAR(file.epochs[i].satellites[0].values[l1].value, sent, 1e-3) << i;
        }
        EXPECT_EQ(file.header.Has("COMMENT", "10**9 CYCLES"), c.large_at >= 0);

        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

}  // namespace
