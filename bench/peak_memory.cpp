// Peak resident memory of the full module path over a long input: a file
// source reading one stream file a given number of times in a row, the
// decoder, its adaptors and a host window that releases every block.
//
//   ashtech-bench-memory FILE REPEAT [MODEL_TYPE]
//   ashtech-bench-memory /tmp/z12.bin 10      # 10 x the file, Z-12 (30)
//
// Prints the input size, the epochs the window received, the resident memory
// before decoding and the peak of the whole process (VmHWM; getrusage's
// ru_maxrss agrees).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "module_path.h"
#include "platform/kernel/stream_source.h"
#include "report_counter.h"

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
long Status_Kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

long Max_Rss_Kb() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s FILE REPEAT [MODEL_TYPE]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> files(static_cast<size_t>(std::atoi(argv[2])), argv[1]);
    const int model_type = argc == 4 ? std::atoi(argv[3]) : 30;

    bench_clients::Report_Counter reports;
    Scoped_Report_Sink sink(reports);
    bench_module::Host_Window window;
    File_Source source(files, Stream_Source::Mode::Synchronous, 1 << 20);
    const unsigned long long input = source.Total_Size();
    const long before_kb = Status_Kb("VmRSS");
    bench_module::Counts counts;
    {
        bench_module::Module_Run run(window, source, model_type);
        if (!run.Started()) {
            std::fprintf(stderr, "%s: the raw decoder did not start\n", argv[0]);
            return 1;
        }
        counts = run.Decode();
    }
    std::printf("input %.1f MB (%zu x %s), %llu epochs, %llu blocks, %ld reports\n", input / 1e6,
                files.size(), argv[1], static_cast<unsigned long long>(counts.epochs),
                static_cast<unsigned long long>(counts.blocks), reports.Count());
    std::printf("resident before decoding %.1f MB, peak %.1f MB (ru_maxrss %.1f MB)\n",
                before_kb / 1024.0, Status_Kb("VmHWM") / 1024.0, Max_Rss_Kb() / 1024.0);
    if (window.Live_Blocks() != 0) {
        std::fprintf(stderr, "%s: %ld blocks not released\n", argv[0], window.Live_Blocks());
        return 1;
    }
    return source.Bytes_Read() == input ? 0 : 1;
}
