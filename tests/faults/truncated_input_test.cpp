// A recorded file that ends inside a message: every message before it is
// decoded, and the cut message is reported as the last thing that happened,
// whether the file is read on a reader thread or synchronously.
#include <gtest/gtest.h>

#include <memory>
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

// Seconds 200000 to 200004 are the whole epochs; the message that is cut belongs to second 200005.
constexpr int T0 = 200000;
constexpr int EPOCHS = 5;

struct Cut {
    const char* what;
    wire::Bytes tail;      // the message the file ends in
    // Must not exceed tail.size(), because the test copies from tail.begin() up to tail.begin() +
    // keep.
    size_t keep;           // bytes of it that are in the file
    int last_report;       // number of the last report
    const char* last_arg;  // its last argument
    int last_code;
};

std::vector<Cut> Cuts() {
    using namespace ashtech_messages;
    const wire::Bytes next = Epoch(T0 + EPOCHS);
    // 108 bytes: the 11 characters of "$PASHR,MPC,", 95 of body and 2 that close the message. This
    // relies on an epoch starting with its first observation.
    const wire::Bytes mpc(next.begin(), next.begin() + 11 + 95 + 2);  // the first MPC of it
    const wire::Bytes pbn = Pbn({.time_ms = (T0 + EPOCHS) * 1000, .site = "SITE"});
    const wire::Bytes snv = nav_messages::Snv_Message(fault_test::Ephemeris(T0 + EPOCHS));
    return {
        {"inside an observation body", mpc, 11 + 40, 252, "MPC,", 39},
        {"inside a position body", pbn, 11 + 30, 252, "PBN,", 40},
        {"inside an ephemeris body", snv, 11 + 100, 252, "SNV,", 66},
        {"inside the tag", mpc, 9, 200, "MP", 37},
    };
}

class Truncated_Input : public ::testing::TestWithParam<Stream_Source::Mode> {};

TEST_P(Truncated_Input, EverythingBeforeTheCutIsDecodedAndTheCutMessageReportedLast) {
    for (const Cut& cut : Cuts()) {
        SCOPED_TRACE(cut.what);
        platform::Fake_Clock clock;
        platform::Scoped_Clock scoped(clock);
        test_support::Temp_Dir dir;
        wire::Bytes bytes = fault_test::Start(T0);
        for (int t = T0; t < T0 + EPOCHS; ++t) wire::Append(bytes, Epoch(t));
        bytes.insert(bytes.end(), cut.tail.begin(), cut.tail.begin() + cut.keep);
        const std::string path = dir.Write("cut.bin", bytes);

        test_support::Obs_Collector epochs;
        test_support::Pos_Collector positions;
        std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
        decoder->Obs_Server::Connect(&epochs);
        decoder->Pos_Server::Connect(&positions);
        test_support::Report_Capture reports;
        {
            // The block ends the source before the results are read and before the decoder it
            // feeds is destroyed.
            File_Source source(path, GetParam());
            source.Connect(decoder.get());
            source.Work();
            // A reader thread may still be busy when Work returns, so its end is awaited before
            // Stop. The synchronous mode has no such wait: its input must be through without one.
            if (GetParam() == Stream_Source::Mode::Threaded) {
                ASSERT_TRUE(source.Wait_Finished(30.0));
            }
            source.Stop();
            // The count includes the cut tail, which shows that the message ends early in the data
            // and not because reading stopped.
            EXPECT_EQ(source.Bytes_Read(), bytes.size());
        }
        // Nothing before the cut is lost.
        ASSERT_EQ(epochs.Count(), static_cast<size_t>(EPOCHS)) << reports.Dump();
        ASSERT_EQ(positions.Count(), static_cast<size_t>(EPOCHS)) << reports.Dump();
        for (size_t k = 0; k < EPOCHS; ++k)
            EXPECT_EQ(epochs.Records()[k].ReadGPSTime().Seconds(), T0 + static_cast<double>(k));

        const std::vector<Report> all = reports.All();
        // Checked with ASSERT because back() on an empty vector is undefined; the same holds for
        // the arguments below.
        ASSERT_FALSE(all.empty());
        const Report& last = all.back();
        EXPECT_EQ(last.number, cut.last_report) << reports.Dump();
        EXPECT_EQ(last.code, cut.last_code);
        ASSERT_FALSE(last.args.empty());
        EXPECT_EQ(last.args.back(), cut.last_arg) << reports.Dump();
    }
}

// Runs all four cuts once per mode. The generator's text becomes the end of the test name, where
// googletest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ReaderThreadAndSynchronous, Truncated_Input,
                         ::testing::Values(Stream_Source::Mode::Threaded,
                                           Stream_Source::Mode::Synchronous),
                         [](const auto& info) {
                             return std::string(info.param == Stream_Source::Mode::Threaded
                                                    ? "Threaded"
                                                    : "Synchronous");
                         });

}  // namespace
