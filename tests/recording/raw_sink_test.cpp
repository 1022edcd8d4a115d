// The raw-epoch sink sees exactly what the B file records: every epoch's
// position record and raw records, byte for byte, and the navigation records
// the decoder accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "decode/ashtech/models.h"
#include "platform/kernel/stream_source.h"
#include "recording/recorder.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using recording_test::Name_Callback;
using recording_test::Prefix;

// Keeps each epoch in the B file's own form: position record, then the raw
// records with as many blocks as the epoch has.
struct B_Form_Sink : Raw_Epoch_Sink {
    std::vector<unsigned char> bytes;
    int epochs = 0, identities = 0, gps_ephemerides = 0, ionospheres = 0, utcs = 0;
    std::vector<double> times;
    void Raw_Epoch_Closed(const Raw_Epoch& e) override {
        ++epochs;
        times.push_back(e.gps_seconds);
        EXPECT_EQ(e.gps_seconds, e.week * 604800.0 + e.position->tow);
        EXPECT_EQ(e.count, e.position->raw_count);
        const auto* p = reinterpret_cast<const unsigned char*>(e.position);
        bytes.insert(bytes.end(), p, p + sizeof(PBN_RECORD));
        for (int i = 0; i < e.count; ++i) {
            const auto* r = reinterpret_cast<const unsigned char*>(&e.records[i]);
            bytes.insert(bytes.end(), r, r + offsetof(RAWDATA, obs) + e.blocks * sizeof(CHAN_OBS));
        }
    }
    void Raw_Identification(const Raw_Identity& id) override {
        ++identities;
        EXPECT_EQ(id.blocks, 3);
    }
    void Raw_Gps_Ephemeris(const KeplerData& k) override {
        ++gps_ephemerides;
        EXPECT_GE(k.prn, 1);
    }
    void Raw_Ionosphere(const IONOT&) override { ++ionospheres; }
    void Raw_Utc(const UTCT&) override { ++utcs; }
};

TEST(Raw_Epoch_Sink, SeesWhatTheBFileRecords) {
    test_support::Report_Capture reports;
    test_support::Temp_Dir dir;
    Prefix() = (dir.Path() / "").string();
    B_Form_Sink sink, removed;
    {
        std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
        decoder->Set_E_B_File(&Name_Callback, 24 * 3600, "SAMP");
        decoder->Add_Raw_Sink(&sink);
        decoder->Add_Raw_Sink(&sink);  // once only
        decoder->Add_Raw_Sink(&removed);
        decoder->Remove_Raw_Sink(&removed);
        File_Source source(std::string(ASHTECH_SOURCE_DIR) + "/examples/z12_sample.bin",
                           Stream_Source::Mode::Synchronous, 4096);
        source.Connect(decoder.get());
        source.Work();
        source.Disconnect();
    }
    ASSERT_GT(sink.epochs, 100);
    EXPECT_EQ(removed.epochs, 0);
    EXPECT_EQ(sink.identities, 1);
    EXPECT_GT(sink.gps_ephemerides, 0);
    EXPECT_GT(sink.ionospheres, 0);
    EXPECT_EQ(sink.ionospheres, sink.utcs);
    for (size_t i = 1; i < sink.times.size(); ++i) EXPECT_GT(sink.times[i], sink.times[i - 1]);

    // The B file holds the epochs from the identification on; the sink has
    // them all, so the file's epochs are the sink's last ones.
    std::vector<unsigned char> b;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] == 'B')
            b = test_support::Temp_Dir::Read(entry.path().string());
    ASSERT_GT(b.size(), 90u + 67u);
    const std::vector<unsigned char> records(b.begin() + 90, b.end());
    ASSERT_LE(records.size(), sink.bytes.size());
    EXPECT_TRUE(std::equal(records.rbegin(), records.rend(), sink.bytes.rbegin()));
}

}  // namespace
