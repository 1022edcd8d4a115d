// The decoder alone on a file's bytes, for the throughput table beside the
// program's commands on the same input: the file is read into memory first,
// then decoded from a synchronous source in 1 MiB pieces by a decoder whose
// clients only count. Prints the best of RUNS runs: "bytes seconds epochs".
//
//   ashtech-bench-decode z12 /tmp/z12.bin 3
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "counting_clients.h"
#include "decode/ashtech/models.h"
#include "platform/kernel/stream_source.h"
#include "report_counter.h"

namespace {

template <class Model>
double Decode_Once(const std::vector<unsigned char>& bytes, long& epochs) {
    std::unique_ptr<Model> decoder(Model::Construct(true));
    bench_clients::Counting_Clients clients;
    clients.Attach(*decoder);
    auto source =
        std::make_unique<Memory_Source>(bytes, Stream_Source::Mode::Synchronous, size_t{1} << 20);
    source->Connect(decoder.get());
    const auto start = std::chrono::steady_clock::now();
    source->Work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    epochs = clients.obs.Count();
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string model = argc >= 3 ? argv[1] : "";
    if (model != "z12" && model != "gg24") {
        std::fprintf(stderr, "usage: %s z12|gg24 FILE [RUNS]\n", argv[0]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[2], "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    const int runs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 3;
    bench_clients::Report_Counter reports;
    Scoped_Report_Sink sink(reports);
    double best = 0.0;
    long epochs = 0;
    for (int i = 0; i < runs; ++i) {
        const double t = model == "z12" ? Decode_Once<Ashtech_Z12>(bytes, epochs)
                                        : Decode_Once<Ashtech_GG24>(bytes, epochs);
        if (i == 0 || t < best) best = t;
    }
    std::printf("%zu %.6f %ld\n", bytes.size(), best, epochs);
    return 0;
}
