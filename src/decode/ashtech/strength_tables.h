// The receiver's signal-count to dB-Hz tables: one for the C/A block and one
// for the P blocks. Header-only, so that the decoder and the programs that
// read raw records without linking the decoder share one definition.
#pragma once

#include <cmath>

namespace strength_tables {

struct Table {
    unsigned char value[256];
};

// Entry i is the low byte of ceil(10 log10(i^2 B 314.159... / (4 a^2 N^2)) + 0.5);
// entry 0 is 0.
inline Table Build(double n, double a, double b) {
    Table t{};
    for (int i = 1; i < 256; ++i) {
        const double ratio =
            static_cast<double>(i) * i * b * 314.1592653589793 / (4.0 * a * a * n * n);
        const long v = static_cast<long>(std::ceil(10.0 * std::log10(ratio) + 0.5));
        t.value[i] = static_cast<unsigned char>(static_cast<unsigned long>(v) & 0xFFu);
    }
    return t;
}

inline const unsigned char* CA() {
    static const Table table = Build(3580.0, 1.0, 920000.0);
    return table.value;
}

inline const unsigned char* P() {
    static const Table table = Build(19494.0, 1.6, 9210000.0);
    return table.value;
}

}  // namespace strength_tables
