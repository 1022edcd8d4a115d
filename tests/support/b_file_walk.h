// Walks a B file by its documented layout alone: a 90-byte header whose byte
// 47 gives the signal blocks per satellite (1 or 3), then epochs of a 67-byte
// position record whose last byte counts the raw records that follow, each
// 4 bytes and 31 per signal block. A whole file ends exactly where its last
// epoch does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

struct B_File_Walk {
    size_t epochs = 0;
    size_t raw_records = 0;
    std::string fault;  // empty for a whole file
};

inline B_File_Walk Walk_B_File(const std::vector<unsigned char>& bytes) {
    constexpr size_t HEADER = 90, POSITION = 67, RAW_LEAD = 4, BLOCK = 31;
    B_File_Walk walk;
    if (bytes.size() < HEADER) {
        walk.fault = "shorter than its header: " + std::to_string(bytes.size()) + " bytes";
        return walk;
    }
    const unsigned blocks = bytes[47];
    if (blocks != 1 && blocks != 3) {
        walk.fault = "header byte 47 is " + std::to_string(blocks) + ", not 1 or 3";
        return walk;
    }
    size_t at = HEADER;
    while (at < bytes.size()) {
        if (bytes.size() - at < POSITION) {
            walk.fault = "a position record cut at byte " + std::to_string(at);
            return walk;
        }
        const size_t raw = bytes[at + POSITION - 1];
        const size_t epoch = POSITION + raw * (RAW_LEAD + BLOCK * blocks);
        if (bytes.size() - at < epoch) {
            walk.fault = "epoch " + std::to_string(walk.epochs + 1) + " at byte " +
                         std::to_string(at) + " needs " + std::to_string(epoch) + " bytes, " +
                         std::to_string(bytes.size() - at) + " are left";
            return walk;
        }
        at += epoch;
        ++walk.epochs;
        walk.raw_records += raw;
    }
    return walk;
}

}  // namespace test_support
