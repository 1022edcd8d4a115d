// Writes one of the benchmark streams to a file, for the end-to-end timing of
// the command-line program.
//
//   ashtech-bench-stream z12 100 /tmp/z12.bin   # at least 100 MiB of Z-12 output
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stream_generator.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s z12|gg24 MIB FILE\n", argv[0]);
        return 2;
    }
    const std::string model = argv[1];
    const long mib = std::atol(argv[2]);
    if ((model != "z12" && model != "gg24") || mib <= 0) {
        std::fprintf(stderr, "usage: %s z12|gg24 MIB FILE\n", argv[0]);
        return 2;
    }
    const size_t bytes = static_cast<size_t>(mib) << 20;
    const bench_streams::Stream s =
        model == "z12" ? bench_streams::Z12(bytes) : bench_streams::GG24(bytes);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    std::printf("%zu %ld\n", s.bytes.size(), s.epochs);
    return 0;
}
