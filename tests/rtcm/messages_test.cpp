// The encoder's fields and messages against the standard's tables, read back
// with the test tree's own frame reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "frame_reader.h"
#include "rtcm/bit_writer.h"
#include "rtcm/frame.h"
#include "rtcm/legacy_messages.h"
#include "rtcm/msm_messages.h"
#include "rtcm/rtcm_writer.h"

namespace {

TEST(RtcmFrame, CrcAndFrameAsTheStandardDefines) {
    // The CRC-24Q check value of "123456789".
    const char* check = "123456789";
    EXPECT_EQ(rtcm::Crc24q(reinterpret_cast<const uint8_t*>(check), 9), 0xCDE703u);
    std::vector<uint8_t> out;
    ASSERT_TRUE(rtcm::Append_Frame({0x3E, 0xD0, 0x00}, out));
    ASSERT_TRUE(rtcm::Append_Frame(std::vector<uint8_t>(1023, 0xAA), out));
    EXPECT_FALSE(rtcm::Append_Frame(std::vector<uint8_t>(1024, 0), out));
    const frame_reader::Split split = frame_reader::Split_Frames(out);
    EXPECT_EQ(split.error, "");
    ASSERT_EQ(split.frames.size(), 2u);
    EXPECT_EQ(split.frames[0].number, 1005);
    EXPECT_EQ(split.frames[1].body.size(), 1023u);
}

TEST(RtcmFrame, CrcOfAnyLengthAndFieldsOfAnyWidthMatchTheBitwiseReading) {
    // The CRC takes eight bytes at a time and the writer 32 bits at a time:
    // every length and alignment against the bit-by-bit forms.
    std::vector<uint8_t> data(64);
    uint32_t seed = 12345;
    for (uint8_t& b : data) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    for (size_t n = 0; n <= data.size(); ++n)
        EXPECT_EQ(rtcm::Crc24q(data.data(), n), frame_reader::Crc24q_Bitwise(data.data(), n)) << n;
    rtcm::Bit_Writer w;
    for (int bits = 1; bits <= 64; ++bits) w.Unsigned(bits, ~uint64_t{0} >> (64 - bits) ^ 1u);
    frame_reader::Bits b(w.Bytes());
    for (int bits = 1; bits <= 64; ++bits)
        EXPECT_EQ(b.U(bits), ~uint64_t{0} >> (64 - bits) ^ 1u) << bits;
    // A column written in one run: the same bits as a field at a time, at
    // every width and alignment, signed values as their two's complement.
    auto run_of = [&]<int BITS>(std::integral_constant<int, BITS>) {
        for (int offset = 0; offset < 32; ++offset) {
            std::vector<int64_t> values(9);
            for (int64_t& v : values)
                v = static_cast<int64_t>(seed = seed * 1103515245u + 12345u) - (1 << 30);
            rtcm::Bit_Writer one, run;
            one.Unsigned(offset, 0x5A5A5A5A);
            run.Unsigned(offset, 0x5A5A5A5A);
            for (int64_t v : values) one.Signed(BITS, v);
            run.Run<BITS>(values.data(), values.size());
            EXPECT_EQ(run.Bytes(), one.Bytes()) << BITS << " bits after " << offset;
        }
    };
    [&]<int... WIDTH>(std::integer_sequence<int, WIDTH...>) {
        (run_of(std::integral_constant<int, WIDTH + 1>{}), ...);
    }
    (std::make_integer_sequence<int, 32>{});
    // A body longer than a frame takes is refused whole.
    rtcm::Bit_Writer big;
    for (int i = 0; i < 1026; ++i) big.Unsigned(8, 0x55);
    const uint64_t past_the_buffer[] = {0x55, 0x55, 0x55, 0x55};
    big.Run<8>(past_the_buffer, 4);
    std::vector<uint8_t> out;
    EXPECT_EQ(big.Bytes().size(), 1030u);
    EXPECT_FALSE(rtcm::Append_Frame(big.Bytes(), out));
    EXPECT_TRUE(out.empty());
}

TEST(RtcmFields, ValuesOutsideTheirFieldAreInvalidNeverWrapped) {
    struct Row {
        int bits;
        double value, scale;
        int64_t expected;  // as read back, signed
    } rows[] = {
        {15, 0.5, 1.0, 0},          // rounds to even: 0.5 -> 0
        {15, 16383.0, 1.0, 16383},  // the largest value
        {15, -16383.0, 1.0, -16383},
        {15, 16384.0, 1.0, -16384},   // one past: invalid, not -16384 by wrapping
        {15, 40000.0, 1.0, -16384},   // far past: invalid, not 40000 mod 2^15
        {15, -16384.0, 1.0, -16384},  // the invalid pattern itself is no value
        {22, std::nan(""), 1.0, -(1 << 21)},
        {14, 2.5e-4, 0.0001, 2},  // scaled and rounded
        {20, -2.5, 1.0, -2},      // halves to even on both sides of zero
        {20, 1.5, 1.0, 2},
        {20, -0.4, 1.0, 0},
        {38, 1e17, 1.0, -(int64_t{1} << 37)},  // far beyond 2^51: invalid too
    };
    for (const Row& r : rows) {
        rtcm::Bit_Writer w;
        w.Signed_Scaled(r.bits, r.value, r.scale);
        frame_reader::Bits b(w.Bytes());
        EXPECT_EQ(b.S(r.bits), r.expected) << r.value << " in " << r.bits << " bits";
    }
    // Fields whose width is known when compiling decide with one comparison:
    // the same as rounding first, at the limits, halves and past them.
    auto fixed_width = [&]<int BITS>(std::integral_constant<int, BITS>) {
        const double limit = std::ldexp(1.0, BITS - 1);
        for (double edge : {0.0, 0.5, 1.5, limit - 1.5, limit - 0.5, limit, 2.0 * limit - 0.5,
                            2.0 * limit, 1e300})
            for (double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e308)})
                for (double x : {v, -v}) {
                    const std::optional<int64_t> fit = rtcm::Fit_Units(BITS, x);
                    EXPECT_EQ(rtcm::Signed_Units_Or_Invalid<BITS>(x),
                              fit ? *fit : -static_cast<int64_t>(limit))
                        << x << " in " << BITS << " bits";
                    EXPECT_EQ(rtcm::Unsigned_Units_Or<BITS>(x, 99),
                              rtcm::Unsigned_Units(BITS, x, 99))
                        << x << " in " << BITS << " unsigned bits";
                }
        EXPECT_EQ(rtcm::Signed_Units_Or_Invalid<BITS>(std::nan("")), -static_cast<int64_t>(limit));
        EXPECT_EQ(rtcm::Unsigned_Units_Or<BITS>(std::nan(""), 99), 99u);
    };
    [&]<int... WIDTH>(std::integer_sequence<int, WIDTH...>) {
        (fixed_width(std::integral_constant<int, WIDTH>{}), ...);
    }
    (std::integer_sequence<int, 2, 4, 6, 10, 14, 15, 20, 22, 24, 32>{});
    rtcm::Bit_Writer w;
    w.Unsigned_Scaled(6, 64.0, 1.0, 0)
        .Unsigned_Scaled(6, -1.0, 1.0, 0)
        .Unsigned_Scaled(6, 63.4, 1.0, 0);
    w.Sign_Magnitude_Scaled(5, -3.0, 1.0).Sign_Magnitude_Scaled(5, 99.0, 1.0);
    frame_reader::Bits b(w.Bytes());
    EXPECT_EQ(b.U(6), 0u);
    EXPECT_EQ(b.U(6), 0u);
    EXPECT_EQ(b.U(6), 63u);
    EXPECT_EQ(b.M(5), -3);
    EXPECT_EQ(b.M(5), 15);
}

TEST(RtcmFields, LockTimeIndicatorsOfTheStandardsTables) {
    struct Row {
        double lock_s;
        int msm4, msm7, legacy;
    } rows[] = {
        {0.0, 0, 0, 0},
        {0.031, 0, 31, 0},
        {0.032, 1, 32, 0},
        {0.063, 1, 63, 0},
        {0.064, 2, 64, 0},
        {0.127, 2, 95, 0},
        {0.128, 3, 96, 0},
        {1.0, 5, 190, 1},
        {23.0, 10, 332, 23},
        {24.0, 10, 334, 24},
        {71.0, 12, 386, 47},
        {72.0, 12, 387, 48},
        {167.0, 13, 424, 71},
        {168.0, 13, 425, 72},
        {936.0, 15, 505, 126},
        {937.0, 15, 505, 127},
        {524.287, 14, 479, 106},
        {524.288, 15, 480, 106},
        {67108.863, 15, 703, 127},
        {67108.864, 15, 704, 127},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lock_s);
        EXPECT_EQ(rtcm::Msm_Lock_Indicator(r.lock_s), r.msm4);
        EXPECT_EQ(rtcm::Msm_Lock_Indicator_Extended(r.lock_s), r.msm7);
        EXPECT_EQ(rtcm::Legacy_Lock_Indicator(r.lock_s), r.legacy);
    }
}

TEST(RtcmFields, EpochTimesGpsWeekAndMoscowDay) {
    EXPECT_EQ(rtcm::Gps_Epoch_Time(268050.0), 268050000u);
    EXPECT_EQ(rtcm::Gps_Epoch_Time(604799.999), 604799999u);
    struct Row {
        double gps_sow;
        int leap, day;
        uint32_t ms_of_day;
    } rows[] = {
        // Sunday 00:00 GPS is Saturday 23:59:46 UTC, Sunday 02:59:46 in Moscow.
        {0.0, 14, 0, 10786000},
        // 21:00 UTC is midnight in Moscow: the next day.
        {75600.0 + 14, 14, 1, 0},
        {75600.0 + 13.5, 14, 0, 86399500},
        // The end of the GPS week is already the next Sunday in Moscow.
        {604790.0, 18, 0, 10772000},
        {6 * 86400.0 + 1000.0, 14, 6, 11786000},
    };
    for (const Row& r : rows) {
        const uint32_t t = rtcm::Glonass_Epoch_Time(r.gps_sow, r.leap);
        EXPECT_EQ(static_cast<int>(t >> 27), r.day) << r.gps_sow;
        EXPECT_EQ(t & 0x7FFFFFF, r.ms_of_day) << r.gps_sow;
    }
}

// Hand-made raw epochs through the writer.
struct Epochs : rtcm::Block_Output {
    std::vector<std::vector<uint8_t>> blocks;
    void Rtcm_Block(const uint8_t* data, size_t size, double) override {
        blocks.emplace_back(data, data + size);
    }
    std::vector<frame_reader::Msm> Msms(size_t block) const {
        std::vector<frame_reader::Msm> out;
        const auto split = frame_reader::Split_Frames(blocks.at(block));
        EXPECT_EQ(split.error, "");
        for (const auto& f : split.frames) {
            EXPECT_EQ(frame_reader::Check_Length(f), "") << f.number;
            frame_reader::Msm m;
            if (frame_reader::Read_Msm(f, m).empty()) out.push_back(m);
        }
        return out;
    }
};

struct Raw_Sky {
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
    Raw_Sky() {
        std::memcpy(position.site, "TEST", 4);
        position.x = 4177179.0;
        position.y = 855020.0;
        position.z = 4728322.0;
        position.pdop = 20;
    }
    void Add(int svprn, double range_s, uint8_t warning = 0) {
        RAWDATA r{};
        r.svprn = static_cast<uint8_t>(svprn);
        r.channel = static_cast<uint8_t>(records.size() + 1);
        for (CHAN_OBS& o : r.obs) {
            o.raw_range = range_s;
            o.ireg = 120;
            o.polarity_known = 5;
            o.warning = warning;
            o.phase = 1000.5;
            o.doppler = 12345;
        }
        records.push_back(r);
    }
    Raw_Epoch Epoch(double tow) {
        position.tow = tow;
        position.raw_count = static_cast<uint8_t>(records.size());
        Raw_Epoch e;
        e.week = 1459;
        e.gps_seconds = 1459 * 604800.0 + tow;
        e.position = &position;
        e.records = records.data();
        e.count = static_cast<int>(records.size());
        e.blocks = 3;
        e.receiver_number = 35;
        return e;
    }
};

TEST(RtcmMsm, RangeBeyondTheRoughFieldIsInvalid) {
    Epochs out;
    rtcm::Options options;
    options.msm = 7;
    rtcm::Writer writer(options, out);
    Raw_Sky sky;
    sky.Add(5, 0.075);
    sky.Add(7, 0.2551);  // 255.1 ms: beyond the 254 ms the field holds
    writer.Raw_Epoch_Closed(sky.Epoch(100.0));
    const auto msms = out.Msms(0);
    ASSERT_EQ(msms.size(), 1u);
    const frame_reader::Msm& m = msms[0];
    EXPECT_EQ(m.satellites, (std::vector<int>{5, 7}));
    EXPECT_EQ(m.signals, (std::vector<int>{2, 4, 10}));
    EXPECT_EQ(m.rough_ms[0], 75u);
    EXPECT_EQ(m.rough_ms[1], 255u);
    EXPECT_EQ(m.epoch, 100000u);
    EXPECT_EQ(m.clock_steering, 1);
    // The cells of PRN 7: invalid fine values.
    for (size_t c = 3; c < 6; ++c) {
        EXPECT_EQ(m.fine_code[c], -(1 << 19));
        EXPECT_EQ(m.fine_phase[c], -(1 << 23));
    }
    EXPECT_NE(m.fine_code[0], -(1 << 19));
}

TEST(RtcmMsm, LockTimeRestartsAtALossOfLockAndMessagesSplitAt64Cells) {
    Epochs out;
    rtcm::Options options;
    options.observables.clock = observables::Clock_Mode::Keep;
    rtcm::Writer writer(options, out);
    Raw_Sky sky;
    for (int prn = 1; prn <= 24; ++prn) sky.Add(prn, 0.070 + prn * 0.0001);
    for (int n = 0; n < 4; ++n) {
        if (n == 3) sky.records[0].obs[0].warning = 0x80;  // loss of lock on PRN 1's C/A
        writer.Raw_Epoch_Closed(sky.Epoch(200.0 + n));
    }
    ASSERT_EQ(out.blocks.size(), 4u);
    const auto third = out.Msms(2), fourth = out.Msms(3);
    // 24 satellites of 3 signals: 72 cells, in two messages.
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_TRUE(fourth[0].more);
    EXPECT_FALSE(fourth[1].more);
    EXPECT_EQ(fourth[0].clock_steering, 0);
    EXPECT_EQ(fourth[0].satellites.size() + fourth[1].satellites.size(), 24u);
    EXPECT_EQ(third[0].lock[0], 6u);  // 2 s
    EXPECT_EQ(fourth[0].lock[0], 0u);
    EXPECT_EQ(fourth[0].lock[1], 7u);  // 3 s, the P1 signal kept its lock
}

// The half-cycle indication comes from each satellite's own record, with the
// records out of number order and a satellite sent twice (its first record
// blanked, so that the second one's cells count).
TEST(RtcmMsm, HalfCycleFlagsFollowEachSatellitesOwnRecord) {
    Epochs out;
    rtcm::Writer writer(rtcm::Options{}, out);
    Raw_Sky sky;
    sky.Add(20, 0.071);
    sky.Add(3, 0.072);
    sky.Add(9, 0.073, 0x08 | 0x04);  // code and phase questionable: no cells
    sky.Add(9, 0.074);
    sky.Add(14, 0.075);
    for (size_t i : {1u, 3u})  // PRN 3 and the second PRN 9: the phase's sign still open
        for (CHAN_OBS& o : sky.records[i].obs) o.polarity_known = 0;
    writer.Raw_Epoch_Closed(sky.Epoch(300.0));
    const auto msms = out.Msms(0);
    ASSERT_EQ(msms.size(), 1u);
    EXPECT_EQ(msms[0].satellites, (std::vector<int>{3, 9, 14, 20}));
    EXPECT_EQ(msms[0].rough_ms, (std::vector<uint64_t>{72, 74, 75, 71}));
    const std::vector<uint64_t> three_cells_each = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(msms[0].half_cycle, three_cells_each);
}

}  // namespace
