// The B-file reader: a large B file, written by the decoder's recorder from
// a generated Z-12 stream at start-up, read back (the reader alone), turned
// into the receiver stream behind it, and decoded through that stream.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench_streams.h"
#include "counting_clients.h"
#include "decode/ashtech/models.h"
#include "platform/kernel/stream_source.h"
#include "rawfiles/b_file.h"
#include "rawfiles/stream_rebuilder.h"
#include "report_counter.h"

namespace {

namespace fs = std::filesystem;

// Both the file interval given to the recorder and the divisor in Record_Prefix, so the two must
// change together.
constexpr unsigned long ONE_DAY = 86400;

// The process id in the name keeps two runs at once from sharing the folder, which matters because
// Recorded() deletes it whole.
fs::path& Record_Folder() {
    static fs::path folder =
        fs::temp_directory_path() / ("ashtech-bench-b-" + std::to_string(::getpid()));
    return folder;
}

// Callback for the recorder. It cuts time into 365-day years without leap days, so year and day
// only label a file: day number 14702 gives 2040 (14702 / 365 = 40) and 103 (remainder 102, plus
// 1). The prefix is a heap copy because the temporary string dies on return.
char* Record_Prefix(double gps_seconds, int& year, int& day_of_year) {
    const long days = static_cast<long>(gps_seconds / ONE_DAY);
    year = 2000 + static_cast<int>(days / 365 % 100);
    day_of_year = static_cast<int>(days % 365) + 1;
    return strdup((Record_Folder().string() + "/").c_str());
}

struct B_File {
    std::vector<unsigned char> bytes;
    // Counted by the B-file reader from these bytes, not taken from the generator, whose count
    // covers the whole stream.
    size_t epochs = 0;
};

// The largest B file the recorder writes from a 256 MiB stream (one file a day).
const B_File& Recorded() {
    // Runs once, on the first call. The benchmarks call Recorded() before their timing loops, so
    // the set-up stays out of the measured time.
    static const B_File file = [] {
        bench_clients::Report_Counter reports;
        Scoped_Report_Sink sink(reports);
        fs::create_directories(Record_Folder());
        {
            // This scope destroys the decoder before the folder is listed, so no file is read
            // while its recorder still exists.
            const bench_streams::Stream stream = bench_streams::Z12(size_t{256} << 20);
            std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
            bench_clients::Counting_Clients clients;
            clients.Attach(*decoder);
            decoder->Set_E_B_File(&Record_Prefix, ONE_DAY, "BNCH");
            Memory_Source source(stream.bytes, Stream_Source::Mode::Synchronous, size_t{1} << 20);
            source.Connect(decoder.get());
            source.Work();
        }
        B_File largest;
        for (const auto& entry : fs::directory_iterator(Record_Folder())) {
            if (entry.path().filename().string()[0] != 'B') continue;
            std::vector<unsigned char> bytes;
            std::string error;
            // A file that cannot be read is passed over, and among equal sizes the first one
            // listed stays.
            if (rawfiles::Read_Whole_File(entry.path().string(), bytes, error) &&
                bytes.size() > largest.bytes.size())
                largest.bytes = std::move(bytes);
        }
        fs::remove_all(Record_Folder());
        struct Counter final : rawfiles::B_Epoch_Visitor {
            size_t n = 0;
            void B_Epoch(const PBN_RECORD&, const RAWDATA*, size_t) override { ++n; }
        } counter;
        rawfiles::Read_B_File("B", largest.bytes.data(), largest.bytes.size(), counter);
        largest.epochs = counter.n;
        return largest;
    }();
    return file;
}

// Takes the figures of one iteration, so call it after the loop, when the iteration count is
// final. The rates refer to the size of the B file even where a longer path is timed, which keeps
// the three benchmarks comparable.
void Rates(benchmark::State& state, size_t bytes, size_t epochs) {
    const double iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes * iterations));
    state.counters["MB/s"] =
        benchmark::Counter(bytes * iterations / 1e6, benchmark::Counter::kIsRate);
    state.counters["epochs/s"] =
        benchmark::Counter(epochs * iterations, benchmark::Counter::kIsRate);
    state.counters["B MB"] = bytes / 1e6;
}

// Every epoch's records handed on, one value of each read.
void B_Reader(benchmark::State& state) {
    const B_File& b = Recorded();
    // The sum makes the loop read the record contents, and DoNotOptimize below keeps the compiler
    // from dropping that work. Its value carries over between iterations and means nothing.
    struct Reader final : rawfiles::B_Epoch_Visitor {
        double sum = 0;
        void B_Epoch(const PBN_RECORD& p, const RAWDATA* r, size_t) override {
            sum += p.tow;
            for (int i = 0; i < p.raw_count; ++i) sum += r[i].obs[0].raw_range;
        }
    } reader;
    for (auto _ : state) {
        rawfiles::Read_B_File("B", b.bytes.data(), b.bytes.size(), reader);
        benchmark::DoNotOptimize(reader.sum);
    }
    Rates(state, b.bytes.size(), b.epochs);
}

// The receiver stream behind the file, message by message.
void B_To_Stream(benchmark::State& state) {
    const B_File& b = Recorded();
    for (auto _ : state) {
        // The result is built and destroyed inside the loop, so the time includes freeing it.
        rawfiles::Rebuilt_Fileset r =
            rawfiles::Rebuild_Stream("B", b.bytes, {}, {}, bench_streams::FIRST_WEEK);
        benchmark::DoNotOptimize(r.stream.data());
    }
    Rates(state, b.bytes.size(), b.epochs);
}

// Rebuilt and decoded: epochs and positions as the decoder delivers them.
void B_Decoded(benchmark::State& state) {
    const B_File& b = Recorded();
    bench_clients::Report_Counter reports;
    Scoped_Report_Sink sink(reports);
    for (auto _ : state) {
        rawfiles::Rebuilt_Fileset r =
            rawfiles::Rebuild_Stream("B", b.bytes, {}, {}, bench_streams::FIRST_WEEK);
        // A fresh decoder per iteration keeps state from carrying over. The week reference and the
        // clients must be in place before Work() runs.
        std::unique_ptr<Ashtech_Z12> decoder(Ashtech_Z12::Construct(true));
        decoder->Set_Week_Reference(r.week);
        bench_clients::Counting_Clients clients;
        clients.Attach(*decoder);
        Memory_Source source(std::move(r.stream), Stream_Source::Mode::Synchronous,
                             size_t{1} << 20);
        source.Connect(decoder.get());
        source.Work();
        // The count can be checked here because the synchronous source has finished decoding when
        // Work() returns. A mismatch marks the run as failed, so a decoder that drops epochs
        // cannot show up as a fast one.
        if (clients.pos.Count() != static_cast<long>(b.epochs)) {
            state.SkipWithError("the decoder did not deliver every position");
            break;
        }
    }
    Rates(state, b.bytes.size(), b.epochs);
}

// Real time makes the rates wall-clock figures.
BENCHMARK(B_Reader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(B_To_Stream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(B_Decoded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
