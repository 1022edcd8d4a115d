// Large receiver streams for the benchmarks, made in memory at start-up:
// hours of Z-12 or GG24 output, byte for byte as the receiver sends it.
//
//   bench_streams::Stream z12 = bench_streams::Z12(100u << 20);
//   // z12.bytes: at least 100 MiB; z12.epochs: observation epochs in it
#pragma once

#include <cstddef>

#include "encoder/wire.h"

namespace bench_streams {

struct Stream {
    wire::Bytes bytes;
    long epochs = 0;      // observation epochs (each followed by its position)
    long satellites = 0;  // observation messages
};

// Z-12: the identification, then one-second epochs of 12 satellites in MPC
// (C/A, L1, L2), a PBN after each epoch, and SNV, SAL and ION every five
// minutes. Grows until it holds at least min_bytes.
Stream Z12(size_t min_bytes);
// GG24: the same with MCA for 14 GPS and 10 GLONASS satellites per epoch,
// SNG and SAG beside the GPS navigation messages.
Stream GG24(size_t min_bytes);

// Time of the first epoch of both streams. Their time goes on as a
// receiver's does: past the end of the week the second of week starts again
// at 0 and the week goes on by one.
constexpr int FIRST_WEEK = 2100;
constexpr int FIRST_SECOND = 200000;

}  // namespace bench_streams
