// The built decoder module, loaded at run time (dlopen / LoadLibraryA), on the
// bundled sample streams and a real receiver capture: every record reaches
// the host's window thread as a data block, in order, and every block is
// released exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adaptors/host_fixture.h"
#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"
#include "platform/dynamic_library.h"
#include "platform/host/data_target.h"
#include "platform/host/decoder_module.h"
#include "platform/host/host_application.h"
#include "platform/kernel/stream_source.h"
#include "support/captures.h"
#include "support/recording_port.h"

namespace {

// When the variable is unset the path becomes ".", so the module is then looked for under ./lib/
// of the current directory.
std::string Build_Dir() {
    const char* dir = std::getenv("ASHTECH_BUILD_DIR");
    return dir ? dir : ".";
}

// Records per type in a golden JSON-lines file ("obs", "pos", ...).
std::map<std::string, int> Golden_Counts(const std::string& path) {
    // An unreadable golden file raises no error here: the stream reads no line, the map stays
    // empty, and the comparison in the test fails instead.
    std::map<std::string, int> counts;
    std::ifstream in(path);
    std::string line;
    const std::string key = "{\"type\":\"";
    while (std::getline(in, line)) {
        // Only lines that begin with exactly this text count, so "type" must be the first key,
        // written without blanks; other lines are skipped.
        if (line.rfind(key, 0) != 0) continue;
        auto end = line.find('"', key.size());
        // The key is 9 characters long. For {"type":"obs",... the closing quote is found at index
        // 12, so substr(9, 3) gives "obs".
        ++counts[line.substr(key.size(), end - key.size())];
    }
    return counts;
}

// What one decoding run leaves for the checks: the blocks in order of arrival, and a flag that
// starts true and is cleared for good by the first block handled on another thread.
struct Decoded {
    std::vector<adaptor_test::Received_Block> blocks;
    bool on_window_thread = true;
};

struct Stream_Case {
    const char* name;
    std::string path;
    int model_type;
    unsigned week_reference;  // 0: the stream tells its week
    std::string golden;       // golden output of the program, or empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Stream_Case. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Stream_Case& c, std::ostream* out) {
    *out << c.name;
}

class Module_Files_Test : public ::testing::TestWithParam<Stream_Case> {
  protected:
    // Plays one stream through a freshly opened module and tears everything down before returning,
    // so the caller can judge the host's counters at rest. The checks inside are EXPECT_*, because
    // ASSERT_* returns without a value and cannot be used in a function that returns one.
    Decoded Decode(const Stream_Case& c) {
        platform::Decoder_Module module;
        EXPECT_TRUE(module.Open(
            Build_Dir() + "/lib/" + platform::Dynamic_Library::File_Name("ashtech_rx"), host))
            << module.Error();
        Decoded out;
        // With no factory or no decoder the run ends with an empty block list, which the
        // ASSERT_FALSE in the test reports as a failure.
        if (!module.Factory()) return out;
        std::mutex mutex;
        platform::Host_Data_Target::Options options;
        options.queue_limit = 64;
        // The callback needs the target's window thread, but the target does not exist yet when
        // the lambda is written. The pointer is filled in right after construction, before the
        // source starts and the first data block can arrive.
        platform::Host_Data_Target* target_pointer = nullptr;
        platform::Host_Data_Target target(
            [&](UINT message, WPARAM wparam, LPARAM lparam) {
                if (message != WM_DATA_BLOCK) return;
                auto block = adaptor_test::Receive(wparam, lparam);
                // The callback runs on the target's window thread while out belongs to the test
                // thread, hence the lock around the shared list.
                std::lock_guard<std::mutex> lock(mutex);
                out.blocks.push_back(std::move(block));
                if (std::this_thread::get_id() != target_pointer->Window_Thread())
                    out.on_window_thread = false;
            },
            options);
        target_pointer = &target;

        File_Source source(c.path, Stream_Source::Mode::Threaded);
        test_support::Recording_Port port;
        OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
        EXPECT_NE(raw, nullptr);
        if (!raw) return out;
        EXPECT_TRUE(raw->InitDirect(&source, &port, c.model_type, 0, false, ""));
        // Set before Connect and Work, so the week is in place when the first record is decoded. A
        // week_reference of 0 leaves the decoder to learn it from the stream.
        if (c.week_reference)
            static_cast<Ashtech*>(raw->GetDecoder())->Set_Week_Reference(c.week_reference);
        // The target is connected before the source starts, so that blocks from the first records
        // already have somewhere to go.
        EXPECT_NE(raw->Connect(&target), nullptr);
        source.Work();
        EXPECT_TRUE(source.Wait_Finished(30.0));
        // The order matters: Stop first, so nothing new is posted behind the Flush; Flush then has
        // the queued blocks handled before the target closes; and raw is destroyed before
        // module.Close(), because its code lives in the module.
        raw->Stop();
        EXPECT_TRUE(target.Flush());
        target.Close();
        raw->Destroy();
        module.Close();
        return out;
    }

    // A fixture member, so it outlives Decode and its counters can still be read. GoogleTest
    // builds a new fixture for each case, so every stream starts counting from zero.
    platform::Host_Application host{"module files host"};
};

// Maps a block kind to the type word used in the golden files; a kind without such a word becomes
// "other", which the test removes before comparing.
const char* Golden_Type(Block_Kind kind) {
    switch (kind) {
        case Block_Kind::Observation:
            return "obs";
        case Block_Kind::Position:
            return "pos";
        case Block_Kind::Almanac:
            return "alm";
        case Block_Kind::Ephemeris:
            return "eph";
        case Block_Kind::Glonass_Ephemeris:
            return "geph";
        case Block_Kind::Ionosphere:
            return "iono";
        case Block_Kind::Utc:
            return "utc";
        default:
            return "other";
    }
}

TEST_P(Module_Files_Test, EveryRecordArrivesAsABlockOnTheWindowThread) {
    const Stream_Case& c = GetParam();
    Decoded decoded = Decode(c);
    ASSERT_FALSE(decoded.blocks.empty());
    EXPECT_TRUE(decoded.on_window_thread);
    EXPECT_EQ(host.Total_Live(), 0) << "every block released once";
    // A block created but lost on the way would leave the host's count above the number received.
    EXPECT_EQ(host.Total_Created(), static_cast<long>(decoded.blocks.size()));

    std::map<std::string, int> counts;
    double last_obs = 0.0;
    int observations = 0;
    for (const auto& block : decoded.blocks) {
        ++counts[Golden_Type(block.kind)];
        if (block.kind != Block_Kind::Observation) continue;
        ++observations;
        // Equal times pass; only a step backwards fails.
        EXPECT_GE(block.rsec, last_obs) << "observation epochs in time order";
        last_obs = block.rsec;
        EXPECT_FALSE(block.sats.empty());
    }
    EXPECT_GT(observations, 0);
    if (!c.golden.empty()) {
        auto golden = Golden_Counts(c.golden);
        // Golden "report" records have no block kind, and "other" blocks have no golden word, so
        // both go. The maps are then compared by key as well as by count: a kind found on one side
        // only is a failure too.
        golden.erase("report");
        counts.erase("other");
        EXPECT_EQ(counts, golden) << "as many blocks of each kind as the program's records";
    }
}

const std::string SOURCE = ASHTECH_SOURCE_DIR;

// The name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores and must be unique. The capture has no golden file and gets its week from here; for
// it only the order, thread and release checks apply.
INSTANTIATE_TEST_SUITE_P(
    Streams, Module_Files_Test,
    ::testing::Values(Stream_Case{"z12_sample", SOURCE + "/examples/z12_sample.bin", 30, 0,
                                  SOURCE + "/examples/z12_sample.expected.jsonl"},
                      Stream_Case{"gg24_sample", SOURCE + "/examples/gg24_sample.bin", 25, 0,
                                  SOURCE + "/examples/gg24_sample.expected.jsonl"},
                      Stream_Case{"ac12_capture", test_support::Capture_Path("ac12_binary.log"), 20,
                                  1459, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
