// The Ashtech decoder alone: a synchronous memory source handing over large
// chunks, the decoder, and clients that only count what they receive.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_streams.h"
#include "counting_clients.h"
#include "decode/ashtech/models.h"
#include "platform/kernel/stream_source.h"
#include "report_counter.h"

namespace {

// 1,048,576 bytes, so a 100 MiB stream is handed over in about 100 chunks.
constexpr size_t CHUNK = size_t{1} << 20;

// Each iteration builds a fresh decoder, clients and source with the timer paused, so that only
// the source's Work is measured and no decoder state carries over.
template <class Model>
void Decoder_Alone(benchmark::State& state, const bench_streams::Stream& (*stream)()) {
    // The first call generates the stream, which must happen before the timed loop.
    const bench_streams::Stream& input = stream();
    bench_clients::Report_Counter reports;
    Scoped_Report_Sink sink(reports);
    long epochs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Model> decoder(Model::Construct(true));
        bench_clients::Counting_Clients clients;
        clients.Attach(*decoder);
        auto source =
            std::make_unique<Memory_Source>(input.bytes, Stream_Source::Mode::Synchronous, CHUNK);
        source->Connect(decoder.get());
        state.ResumeTiming();

        // The synchronous source delivers its whole input on this thread, so the counts are final
        // when this returns.
        source->Work();

        state.PauseTiming();
        // A speed is meaningless if records were lost, so both counts must equal the number of
        // epochs generated.
        if (clients.obs.Count() != input.epochs || clients.pos.Count() != input.epochs) {
            state.SkipWithError("the decoder did not deliver every epoch and position");
            break;
        }
        epochs += clients.obs.Count();
        // The source is connected to the decoder, so it goes first.
        source.reset();
        decoder.reset();
        state.ResumeTiming();
    }
    const double bytes = static_cast<double>(input.bytes.size()) * state.iterations();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // kIsRate divides by the elapsed time, giving decimal megabytes (1e6 bytes) per second.
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["epochs/s"] =
        benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
    // The report counter runs over all iterations, so this is the average for one pass.
    state.counters["reports"] = static_cast<double>(reports.Count()) / state.iterations();
}

void BM_Decoder_Z12_MPC(benchmark::State& state) {
    Decoder_Alone<Ashtech_Z12>(state, &bench_streams::Z12_Stream);
}
void BM_Decoder_GG24_MCA(benchmark::State& state) {
    Decoder_Alone<Ashtech_GG24>(state, &bench_streams::GG24_Stream);
}

BENCHMARK(BM_Decoder_Z12_MPC)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Decoder_GG24_MCA)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
