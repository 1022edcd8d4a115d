// Twenty megabytes of random bytes, with message headers and real epochs
// strewn among them, decode without growth of resident memory: nothing the
// decoder keeps grows with the length of its input.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "../../fuzz/targets/reading_clients.h"
#include "decode/ashtech/models.h"
#include "fault_session.h"
#include "platform/clock.h"
#include "platform/kernel/byte_server.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FAULT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FAULT_TEST_SANITIZED 1
#endif
#endif

namespace {

constexpr size_t CHUNK = 8 * 1024;  // noise around each real epoch
constexpr size_t WARM_UP = 2 * 1024 * 1024;
constexpr size_t TOTAL = 20 * 1024 * 1024;
constexpr long ALLOWED_GROWTH_KB = 2 * 1024;

// Resident memory of this process in kB (-1 when unknown).
long Resident_Kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Counts reports without keeping them.
class Counting_Sink final : public Report_Sink {
  public:
    void Publish(const Report&) override { ++count; }
    std::atomic<long> count{0};
};

// A piece of input: random bytes, headers of every tag followed by random
// bodies, and one real epoch.
class Noise {
  public:
    wire::Bytes Chunk(int second) {
        static const char* const TAGS[] = {"MPC,", "MCA,", "PBN,", "SNV,", "SNG,", "SAL,", "ALM,",
                                           "SAG,", "ION,", "RID,", "PRT,", "ACK*", "NAK*", "SAT,"};
        wire::Bytes out;
        out.reserve(CHUNK + 512);
        while (out.size() < CHUNK) {
            const unsigned what = random_() % 8;
            if (what == 0) {
                wire::Text(out, std::string("$PASHR,") + TAGS[random_() % 14]);
            } else if (what == 1) {
                wire::Text(out, "A VERSION");
            }
            const size_t n = random_() % 200;
            for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(random_()));
        }
        wire::Append(out, fault_test::Epoch(second));
        return out;
    }

  private:
    std::mt19937 random_{20071223};
};

TEST(Random_Stream, DecodesWithoutGrowthOfMemory) {
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped(clock);
    Counting_Sink reports;
    Scoped_Report_Sink sink(reports);
    std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
    fuzz_targets::Reading_Clients clients;
    clients.Attach(*decoder);
    decoder->Set_Week_Reference(fault_test::WEEK);

    Byte_Server source;
    source.Connect(decoder.get());
    Noise noise;
    size_t fed = 0;
    int second = 200000;
    long before_kb = -1;
    {
        const wire::Bytes start = fault_test::Start(second);
        source.Put_Bytes(start.data(), start.size());
    }
    while (fed < TOTAL) {
        const wire::Bytes chunk = noise.Chunk(second++);
        source.Put_Bytes(chunk.data(), chunk.size());
        source.Deliver(false);
        fed += chunk.size();
        if (before_kb < 0 && fed >= WARM_UP) before_kb = Resident_Kb();
    }
    source.Deliver(true);
    const long after_kb = Resident_Kb();
    source.Disconnect();

    EXPECT_GT(clients.obs.Count(), 0) << "real epochs among the noise are decoded";
    EXPECT_GT(reports.count.load(), 0) << "and the noise is reported";
#ifdef FAULT_TEST_SANITIZED
    // The sanitizers keep freed memory in quarantine: resident memory says
    // nothing about the decoder under them.
    (void)before_kb;
    (void)after_kb;
#else
    ASSERT_GT(before_kb, 0) << "resident memory readable";
    EXPECT_LT(after_kb - before_kb, ALLOWED_GROWTH_KB)
        << "resident memory grew from " << before_kb << " kB to " << after_kb << " kB";
#endif
}

}  // namespace
