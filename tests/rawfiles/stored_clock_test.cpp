// The receiver clock of a B file at the precision the file stores it: its
// offsets and drifts are doubles, the position messages of the stream rebuilt
// from it floats, and what RINEX writes and a recording keeps must be the
// file's own figures (0.000250000000 s, not 0.000250000009).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"
#include "rawfiles/stored_clock_queue.h"
#include "support/temp_dir.h"

namespace {

using rawfiles::Stored_Clock_Queue;

constexpr double SPEED_OF_LIGHT = 299792458.0;
constexpr double OFFSET_M = 0.00025 * SPEED_OF_LIGHT;  // no float holds it
// A Z-12's clock: about -1 us/s, 20 us between 20-s epochs.
constexpr double DRIFT = -1e-6 * SPEED_OF_LIGHT;  // m/s, nor this

TEST(Stored_Clock_Queue, GivesTheStoredValuesOfTheEpochWhoseFloatsTheMessageCarries) {
    Stored_Clock_Queue q;
    q.Add(1000, 12.5, -0.75);  // a float holds both: nothing to keep
    EXPECT_EQ(q.Size(), 0u);
    q.Add(1000, OFFSET_M, DRIFT);
    q.Add(2000, OFFSET_M + 1.0, DRIFT);
    q.Add(3000, OFFSET_M + 2.0, DRIFT);

    double offset = 0, drift = 0;
    // Another clock at the time (a stream file between filesets): not taken,
    // and nothing dropped.
    EXPECT_FALSE(q.Stored_Clock(2000, 1.0f, static_cast<float>(DRIFT), offset, drift));
    EXPECT_EQ(q.Size(), 3u);
    // The epoch of 1000 was not decoded: taking 2000 drops it.
    ASSERT_TRUE(q.Stored_Clock(2000, static_cast<float>(OFFSET_M + 1.0), static_cast<float>(DRIFT),
                               offset, drift));
    EXPECT_EQ(offset, OFFSET_M + 1.0);
    EXPECT_EQ(drift, DRIFT);
    EXPECT_EQ(q.Size(), 1u);

    for (int i = 0; i < static_cast<int>(Stored_Clock_Queue::LIMIT) + 10; ++i)
        q.Add(10000 + i, OFFSET_M, DRIFT);
    EXPECT_EQ(q.Size(), Stored_Clock_Queue::LIMIT);
}

// A B file as the maker's recorder writes it (header week 0, the week from
// the name's date) of 20-s epochs whose drifting clock no float holds.
std::string Fileset_With_Precise_Clock(const test_support::Temp_Dir& dir) {
    rawfiles_test::B_File_Fixture b("Z-XII3", "1C00", "4PRT", 0, 3);
    for (int i = 0; i < 5; ++i) {
        PBN_RECORD p = rawfiles_test::Position("MUC1", 3 * 86400.0 + 3600.0 + 20.0 * i);
        p.clock_offset = OFFSET_M + DRIFT * 20.0 * i;
        p.clock_drift = DRIFT;
        b.Epoch(p, {rawfiles_test::Satellite(5, 1), rawfiles_test::Satellite(12, 2),
                    rawfiles_test::Satellite(30, 3)});
    }
    const std::string path = (dir.Path() / "BMUC1A07.360").string();
    dir.Write("BMUC1A07.360", b.Bytes());
    return path;
}

TEST(Stored_Clock, RinexAndARecordingKeepTheBFilesDoubles) {
    test_support::Temp_Dir dir;
    const std::string b_path = Fileset_With_Precise_Clock(dir);

    const auto rinex = dir.Path() / "rinex";
    const cli_run::Result r =
        cli_run::Run("rinex --rinex-version 3 -o " + rinex.string() + " " + b_path, "rinex");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string epochs;
    for (const auto& entry : std::filesystem::directory_iterator(rinex)) {
        if (entry.path().string().find("O.rnx") == std::string::npos) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("> ", 0) == 0) epochs += line.substr(42) + "\n";
    }
    EXPECT_EQ(epochs,
              "0.000250000000\n0.000230000000\n0.000210000000\n0.000190000000\n"
              "0.000170000000\n");

    // Recorded again, the B file holds the same clock values.
    const auto raw = dir.Path() / "raw";
    std::filesystem::create_directory(raw);
    ASSERT_EQ(rawfiles_test::Decode(
                  "--raw-period 24 --record " + (raw / "").string() + " " + b_path, "record")
                  .status,
              0);
    const std::vector<unsigned char> again =
        test_support::Temp_Dir::Read(rawfiles_test::File_Starting(raw, 'B'));
    const std::vector<unsigned char> original = test_support::Temp_Dir::Read(b_path);
    // The records byte for byte; the recorder's header gives the week the
    // maker's left 0.
    ASSERT_EQ(again.size(), original.size());
    const auto records = B_Header_Layout::SIZE;
    EXPECT_TRUE(std::equal(again.begin() + records, again.end(), original.begin() + records));
}

}  // namespace
