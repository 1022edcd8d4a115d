// The RTCM writer on raw epochs and navigation records of any content; every
// frame it hands on is read back by the test tree's own reader (preamble,
// length, CRC-24Q, each message's layout against its own counts and masks).
//
// Input: records, each a kind byte and the bytes of the record: an epoch
// (options byte, record count, position and raw records), a GPS or GLONASS
// ephemeris, UTC parameters or an almanac's frequency number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../../tests/rtcm/frame_reader.h"
#include "fuzz_support.h"
#include "rtcm/rtcm_writer.h"

namespace fuzz_targets {

namespace rtcm_fuzz {

struct Checked_Output : rtcm::Block_Output {
    size_t frames = 0;
    void Rtcm_Block(const uint8_t* data, size_t size, double) override {
        const frame_reader::Split split =
            frame_reader::Split_Frames(std::vector<uint8_t>(data, data + size));
        fuzz_support::Check(split.error.empty(), "RTCM block not whole frames");
        for (const frame_reader::Frame& f : split.frames)
            fuzz_support::Check(frame_reader::Check_Length(f).empty(), "RTCM layout broken",
                                f.number);
        frames += split.frames.size();
    }
};

template <typename T>
T Take(fuzz_support::Input& input) {
    T value{};
    uint8_t bytes[sizeof(T)] = {};
    for (uint8_t& b : bytes) b = input.Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

}  // namespace rtcm_fuzz

inline int Rtcm_Writer(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    fuzz_support::Input input(data, size);
    rtcm_fuzz::Checked_Output output;
    rtcm::Options options;
    const uint8_t settings = input.Byte();
    options.msm = settings & 1 ? 7 : 4;
    options.legacy = (settings & 2) != 0;
    if (settings & 4) options.observables.clock = observables::Clock_Mode::Keep;
    if (settings & 8) options.antenna_height_m = input.Byte() * 0.01;
    rtcm::Writer writer(options, output);
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
    int week = 1459;
    while (!input.Empty()) {
        switch (input.Byte() % 5) {
            case 0: {
                const uint8_t flags = input.Byte();
                records.resize(input.Byte() % 25);
                position = rtcm_fuzz::Take<PBN_RECORD>(input);
                for (RAWDATA& r : records) r = rtcm_fuzz::Take<RAWDATA>(input);
                week += flags & 0x10 ? 1 : 0;
                Raw_Epoch e;
                e.week = week;
                e.gps_seconds = week * 604800.0 + position.tow;
                e.position = &position;
                e.records = records.data();
                e.count = static_cast<int>(records.size());
                e.blocks = flags & 1 ? 3 : 1;
                writer.Raw_Epoch_Closed(e);
                break;
            }
            case 1:
                writer.Raw_Gps_Ephemeris(rtcm_fuzz::Take<KeplerData>(input));
                break;
            case 2:
                writer.Raw_Glonass_Ephemeris(rtcm_fuzz::Take<GlonassEph>(input));
                break;
            case 3:
                writer.Raw_Utc(rtcm_fuzz::Take<UTCT>(input));
                break;
            default: {
                const int slot = static_cast<int8_t>(input.Byte());
                writer.Raw_Glonass_Almanac_Channel(slot, static_cast<int8_t>(input.Byte()));
                break;
            }
        }
    }
    writer.Finish();
    return 0;
}

}  // namespace fuzz_targets
