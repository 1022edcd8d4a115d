// Runs bytes through an Ashtech decoder with a memory source, the way a
// receiver's stream reaches it, and collects the epochs, positions and
// reports that come out.
//
//   auto d = std::unique_ptr<Ashtech_Z12>(Ashtech_Z12::Construct(true));
//   ashtech_feed::Result r = ashtech_feed::Feed(*d, bytes);
//   ASSERT_EQ(r.epochs.size(), 1u);
#pragma once

#include <string>
#include <vector>

#include "decode/ashtech/ashtech.h"
#include "encoder/wire.h"
#include "platform/kernel/stream_source.h"

namespace ashtech_feed {

struct Result {
    std::vector<EPO_DATA> epochs;
    std::vector<Position> positions;
    std::vector<Report> reports;

    int Count(int number) const;
    std::vector<Report> With(int number) const;
    // Every report as "number(arg,arg,...)", one per line.
    std::string Report_List() const;
};

// chunk: bytes the source hands over at a time (1: one delivery per byte).
Result Feed(Ashtech& decoder, const wire::Bytes& bytes, size_t chunk = 65536,
            Stream_Source::Mode mode = Stream_Source::Mode::Synchronous);

// Text forms, for comparing runs and for assertion messages.
std::string Describe(const EPO_DATA& epoch);
std::string Describe(const Position& position);
std::string Describe(const Result& result);

}  // namespace ashtech_feed
