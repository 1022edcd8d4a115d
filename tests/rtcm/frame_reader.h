// A minimal RTCM 3 reader for the tests, written from the standard's
// message layouts and knowing nothing of the encoder's code: it splits a
// byte stream into frames (preamble, length, CRC-24Q computed bit by bit),
// reads fields most significant bit first, and checks that each message's
// length is exactly what its layout makes of its own counts and masks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frame_reader {

// The body is the message alone, without the three header bytes and the CRC. The number stays 0
// when the body is shorter than two bytes and so cannot hold one.
struct Frame {
    size_t offset = 0;  // in the stream
    int number = 0;     // message number
    std::vector<uint8_t> body;
};

// After an error the frames found before the bad place are still there.
struct Split {
    std::vector<Frame> frames;
    std::string error;  // empty when every byte belonged to a good frame
};

// The register starts at zero and is returned without a final inversion. The polynomial's top bit,
// the 25th, is implied by the shift.
inline uint32_t Crc24q_Bitwise(const uint8_t* data, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            // The bit shifted out is compared with the data bit, and the polynomial goes in when
            // they differ. From zero, a first bit of 1 leaves 0x864CFB; a 0 after it shifts that
            // to 0x0C99F6 and, as the top bit was set, gives 0x8AD50D.
            const bool in = ((data[i] >> bit) & 1) != ((crc >> 23) & 1);
            crc = (crc << 1) & 0xFFFFFF;
            if (in) crc ^= 0x864CFB;
        }
    return crc;
}

// Reads fields one after another from a body it only refers to, so the vector must outlive the
// reader. Reading past the end is allowed: it gives zero bits and is remembered, so callers can
// check once when they are done.
class Bits {
  public:
    explicit Bits(const std::vector<uint8_t>& body) : body_(body) {}
    // From the bytes 3E D0 a read of 12 bits gives 0x3ED, message 1005. A width over 64 still
    // moves the position by all its bits, but only the last 64 remain in the value, which will do
    // for skipping.
    uint64_t U(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) {
            const size_t byte = at_ / 8;
            const int bit = byte < body_.size() ? (body_[byte] >> (7 - at_ % 8)) & 1 : 0;
            if (byte >= body_.size()) overrun_ = true;
            v = (v << 1) | static_cast<uint64_t>(bit);
        }
        return v;
    }
    // Flipping the sign bit and subtracting its weight extends the sign: of 15 bits, 0x7FFF
    // becomes 0x3FFF - 0x4000 = -1, and 0x4000 becomes -16384. The width must be at least 1.
    int64_t S(int n) {
        const uint64_t v = U(n);
        const uint64_t sign = uint64_t{1} << (n - 1);
        return static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign);
    }
    // Sign and magnitude (GLONASS fields).
    int64_t M(int n) {
        // The sign bit comes first and has to be read before the rest: 10011 is -3.
        const bool negative = U(1) != 0;
        const int64_t magnitude = static_cast<int64_t>(U(n - 1));
        return negative ? -magnitude : magnitude;
    }
    size_t At() const { return at_; }
    bool Overrun() const { return overrun_; }

  private:
    const std::vector<uint8_t>& body_;
    size_t at_ = 0;
    bool overrun_ = false;
};

// Frames must follow one another without a gap. The first bad byte ends the reading, with no
// search for the next preamble, so stray bytes between frames show as an error.
inline Split Split_Frames(const std::vector<uint8_t>& bytes) {
    Split out;
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != 0xD3) {
            out.error = "no preamble at " + std::to_string(at);
            return out;
        }
        // Checked before the two length bytes are touched, as the stream may end right after a
        // preamble.
        if (at + 3 > bytes.size()) {
            out.error = "header cut at " + std::to_string(at);
            return out;
        }
        if (bytes[at + 1] & 0xFC) {
            out.error = "reserved bits set at " + std::to_string(at);
            return out;
        }
        // Ten bits, the upper two from the second byte: 01 2C is 300, and the largest body is 1023
        // bytes.
        const size_t length = (static_cast<size_t>(bytes[at + 1] & 3) << 8) | bytes[at + 2];
        if (at + 3 + length + 3 > bytes.size()) {
            out.error = "frame cut at " + std::to_string(at);
            return out;
        }
        // The CRC covers the preamble and the length bytes as well as the body.
        const uint32_t crc = Crc24q_Bitwise(bytes.data() + at, 3 + length);
        const size_t c = at + 3 + length;
        const uint32_t sent =
            (uint32_t{bytes[c]} << 16) | (uint32_t{bytes[c + 1]} << 8) | bytes[c + 2];
        if (crc != sent) {
            out.error = "CRC wrong at " + std::to_string(at);
            return out;
        }
        Frame f;
        f.offset = at;
        f.body.assign(bytes.begin() + at + 3, bytes.begin() + c);
        if (length >= 2) f.number = (f.body[0] << 4) | (f.body[1] >> 4);
        out.frames.push_back(std::move(f));
        at = c + 3;
    }
    return out;
}

// One multiple-signal message, MSM4 or MSM7, field by field.
struct Msm {
    int number = 0, station = 0;
    uint32_t epoch = 0;
    bool more = false;
    int iods = 0, clock_steering = 0, external_clock = 0;
    std::vector<int> satellites, signals;    // numbers and signal ids, ascending
    std::vector<std::pair<int, int>> cells;  // satellite, signal id
    std::vector<uint64_t> rough_ms;          // 255 invalid
    std::vector<int> extended;               // MSM7
    std::vector<uint64_t> rough_fraction;    // 2^-10 ms
    std::vector<int64_t> rough_rate;         // MSM7, m/s
    std::vector<int64_t> fine_code, fine_phase, fine_rate;
    std::vector<uint64_t> lock, half_cycle, cnr;
};

// The message's length must be its layout's; "" when it is.
inline std::string Read_Msm(const Frame& f, Msm& m) {
    // The lists are appended to, so m must be a fresh one. Fields are read strictly in layout
    // order, and those not kept are still read to hold the position.
    Bits b(f.body);
    m.number = static_cast<int>(b.U(12));
    const int level = m.number % 10;
    if (level != 4 && level != 7) return "not MSM4/7";
    const bool seven = level == 7;
    m.station = static_cast<int>(b.U(12));
    m.epoch = static_cast<uint32_t>(b.U(30));
    m.more = b.U(1);
    m.iods = static_cast<int>(b.U(3));
    b.U(7);
    m.clock_steering = static_cast<int>(b.U(2));
    m.external_clock = static_cast<int>(b.U(2));
    b.U(1);
    b.U(3);
    const uint64_t sat_mask = b.U(64);
    const uint64_t sig_mask = b.U(32);
    // The highest bit of a mask stands for number 1, so the lists come out ascending.
    for (int i = 1; i <= 64; ++i)
        if (sat_mask >> (64 - i) & 1) m.satellites.push_back(i);
    for (int i = 1; i <= 32; ++i)
        if (sig_mask >> (32 - i) & 1) m.signals.push_back(i);
    // The cell mask has one bit for each satellite and signal and may not exceed 64: 21 satellites
    // of 3 signals fit with 63, while 22 do not.
    if (m.satellites.size() * m.signals.size() > 64) return "more than 64 cells";
    // All signals of one satellite before the next satellite. The order of cells is the order of
    // every fine column below.
    for (int sat : m.satellites)
        for (int sig : m.signals)
            if (b.U(1)) m.cells.emplace_back(sat, sig);
    const size_t ns = m.satellites.size(), nc = m.cells.size();
    // Data lie in columns: one field for all satellites, then the next field, and after that the
    // same by cell.
    for (size_t i = 0; i < ns; ++i) m.rough_ms.push_back(b.U(8));
    if (seven)
        for (size_t i = 0; i < ns; ++i) m.extended.push_back(static_cast<int>(b.U(4)));
    for (size_t i = 0; i < ns; ++i) m.rough_fraction.push_back(b.U(10));
    if (seven)
        for (size_t i = 0; i < ns; ++i) m.rough_rate.push_back(b.S(14));
    for (size_t i = 0; i < nc; ++i) m.fine_code.push_back(b.S(seven ? 20 : 15));
    for (size_t i = 0; i < nc; ++i) m.fine_phase.push_back(b.S(seven ? 24 : 22));
    for (size_t i = 0; i < nc; ++i) m.lock.push_back(b.U(seven ? 10 : 4));
    for (size_t i = 0; i < nc; ++i) m.half_cycle.push_back(b.U(1));
    for (size_t i = 0; i < nc; ++i) m.cnr.push_back(b.U(seven ? 10 : 6));
    if (seven)
        for (size_t i = 0; i < nc; ++i) m.fine_rate.push_back(b.S(15));
    // The last byte may be padded. Two satellites with three signals each in MSM7 take 169 + 6 + 2
    // * 36 + 6 * 80 = 727 bits, so 91 bytes.
    if (b.Overrun() || (b.At() + 7) / 8 != f.body.size()) return "length not the layout's";
    return "";
}

// The length every other message of the encoder must have, from its own
// counts; "" when it is right (or the message is not one of these).
inline std::string Check_Length(const Frame& f) {
    Bits b(f.body);
    const int number = static_cast<int>(b.U(12));
    size_t bits = 0;
    switch (number) {
        case 1005:
            bits = 152;
            break;
        case 1006:
            bits = 168;
            break;
        case 1019:
            bits = 488;
            break;
        case 1020:
            bits = 360;
            break;
        case 1230: {
            // Passes over the fields between the number and the signal mask. Each mask bit adds a
            // 16-bit bias, so all four make 96 bits.
            b.U(12 + 1 + 3);
            const uint64_t mask = b.U(4);
            bits = 32 + 16 * static_cast<size_t>(__builtin_popcountll(mask));
            break;
        }
        case 1033: {
            // The texts have their own lengths, so the message has to be walked through and the
            // position at its end is the length.
            b.U(12);
            size_t n = b.U(8);
            b.U(static_cast<int>(8 * n));
            b.U(8);
            for (int text = 0; text < 4; ++text) {
                n = b.U(8);
                for (size_t i = 0; i < n; ++i) b.U(8);
            }
            bits = b.At();
            break;
        }
        case 1004: {
            // The satellite count ends the 64-bit header that begins with the number, with 4 bits
            // after it. Eight satellites make 64 + 1000 bits, or 133 bytes.
            b.U(12 + 30 + 1);
            bits = 64 + 125 * static_cast<size_t>(b.U(5));
            break;
        }
        case 1012: {
            // The GLONASS epoch time is three bits shorter, hence 61 bits of header; eight
            // satellites make 1101 bits, rounded up to 138 bytes.
            b.U(12 + 27 + 1);
            bits = 61 + 130 * static_cast<size_t>(b.U(5));
            break;
        }
        default: {
            Msm m;
            // Message 1004 also ends in 4 but has its own case above, so it does not get here.
            if (number % 10 == 4 || number % 10 == 7) return Read_Msm(f, m);
            return "unexpected message " + std::to_string(number);
        }
    }
    if (b.Overrun() || (bits + 7) / 8 != f.body.size())
        return "message " + std::to_string(number) + " of " + std::to_string(f.body.size()) +
               " bytes, its layout makes " + std::to_string((bits + 7) / 8);
    return "";
}

}  // namespace frame_reader
