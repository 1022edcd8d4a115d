// The full module path: a synchronous memory source on the benchmark thread
// drives the decoder and its adaptors; the blocks go to a host window whose
// own thread takes and releases them.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_streams.h"
#include "module_path.h"
#include "platform/kernel/stream_source.h"
#include "report_counter.h"

namespace {

constexpr size_t CHUNK = size_t{1} << 20;

// One window serves all iterations, while source and module instance are made anew with the timer
// paused. The window's totals keep growing, but Decode answers only what its own pass added.
void Full_Path(benchmark::State& state, const bench_streams::Stream& input, int model_type) {
    bench_clients::Report_Counter reports;
    Scoped_Report_Sink sink(reports);
    bench_module::Host_Window window;
    uint64_t epochs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source =
            std::make_unique<Memory_Source>(input.bytes, Stream_Source::Mode::Synchronous, CHUNK);
        auto run = std::make_unique<bench_module::Module_Run>(window, *source, model_type);
        state.ResumeTiming();

        // The timed part includes the wait until the window's thread has taken the last block.
        const bench_module::Counts counts = run->Decode();

        state.PauseTiming();
        // The run holds a reference to the source, so it must end before the source is destroyed.
        run.reset();
        source.reset();
        if (counts.epochs != static_cast<uint64_t>(input.epochs)) {
            state.SkipWithError("the host did not receive every epoch");
            break;
        }
        epochs += counts.epochs;
        state.ResumeTiming();
    }
    const double bytes = static_cast<double>(input.bytes.size()) * state.iterations();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["epochs/s"] =
        benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
    // Every run has been destroyed by now, also after an early break, so a block still alive is
    // one that was never released.
    if (window.Live_Blocks() != 0) state.SkipWithError("blocks left unreleased");
}

void BM_Module_Z12_MPC(benchmark::State& state) {
    Full_Path(state, bench_streams::Z12_Stream(), 30);
}
void BM_Module_GG24_MCA(benchmark::State& state) {
    Full_Path(state, bench_streams::GG24_Stream(), 25);
}

// Real time is used because part of the work is done on the window's thread, which the benchmark
// thread's CPU time would not show.
BENCHMARK(BM_Module_Z12_MPC)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Module_GG24_MCA)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
