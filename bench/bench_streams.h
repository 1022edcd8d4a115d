// The streams every benchmark of this program decodes, made once, on first use.
#pragma once

#include <cstdlib>

#include "stream_generator.h"

namespace bench_streams {

// At least 100 MiB each; the environment variable ASHTECH_BENCH_MIB sets
// another size (a smaller one for profiling under valgrind).
inline size_t Bench_Stream_Bytes() {
    const char* text = std::getenv("ASHTECH_BENCH_MIB");
    const long mib = text ? std::atol(text) : 0;
    return static_cast<size_t>(mib > 0 ? mib : 100) << 20;
}

inline const Stream& Z12_Stream() {
    static const Stream s = Z12(Bench_Stream_Bytes());
    return s;
}
inline const Stream& GG24_Stream() {
    static const Stream s = GG24(Bench_Stream_Bytes());
    return s;
}

}  // namespace bench_streams
