#include "receiver_emulator/epoch_stream.h"

#include <cstdint>
#include <cstring>

namespace emulator {
namespace {

constexpr double LIGHT_SPEED = 299792458.0;
constexpr double L1_HZ = 1575.42e6;
constexpr double L2_HZ = 1227.60e6;

struct Writer {
    std::string bytes;
    void U8(unsigned v) { bytes += static_cast<char>(v & 0xFF); }
    void U16(unsigned v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void F32(float v) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        U32(raw);
    }
    void F64(double v) {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        U32(static_cast<uint32_t>(raw >> 32));
        U32(static_cast<uint32_t>(raw));
    }
};

unsigned char Xor_Of(const std::string& s) {
    unsigned char c = 0;
    for (char x : s) c ^= static_cast<unsigned char>(x);
    return c;
}

// One 29-byte signal block of satellite k at time t (seconds).
void Signal_Block(Writer& w, int k, double t, double carrier_hz) {
    const double range_s = 0.068 + 0.0013 * k + 2.0e-6 * t;
    const double doppler_hz = -(400.0 + 250.0 * k) * carrier_hz / L1_HZ;
    w.U8(0);           // warning
    w.U8(22);          // good/bad
    w.U8(5);           // polarity known
    w.U8(40 + 3 * k);  // signal count
    w.U8(0);           // phase quality
    w.F64(range_s * carrier_hz);
    w.F64(range_s);
    w.U32(static_cast<uint32_t>(static_cast<int32_t>(doppler_hz * 10000.0)));
    w.U32(0);  // smoothing
}

std::string Observation(bool dual, int k, int left, long tow_ms) {
    Writer w;
    w.U16(static_cast<unsigned>((tow_ms % 1800000) / 50));
    w.U8(static_cast<unsigned>(left));
    w.U8(static_cast<unsigned>(k + 1));  // satellite number
    w.U8(static_cast<unsigned>(15 + 7 * k % 70));
    w.U8(static_cast<unsigned>((23 * k) % 180));
    w.U8(static_cast<unsigned>(k + 1));  // channel
    const double t = tow_ms / 1000.0;
    Signal_Block(w, k, t, L1_HZ);
    if (dual) {
        Signal_Block(w, k, t, L1_HZ);
        Signal_Block(w, k, t, L2_HZ);
    }
    w.U8(Xor_Of(w.bytes));
    return std::string(dual ? "$PASHR,MPC," : "$PASHR,MCA,") + w.bytes + "\r\n";
}

}  // namespace

std::string Position_Message(long tow_ms) {
    Writer w;
    w.U32(static_cast<uint32_t>(tow_ms));
    w.bytes += "EMUL";
    w.F64(4027893.5);
    w.F64(307045.25);
    w.F64(4919474.75);
    w.F32(1.5e-4f);  // clock offset
    w.F32(0.0f);
    w.F32(0.0f);
    w.F32(0.0f);
    w.F32(2.0e-9f);  // clock drift
    w.U16(150);      // PDOP
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < w.bytes.size(); i += 2)
        sum += (static_cast<unsigned char>(w.bytes[i]) << 8) |
               static_cast<unsigned char>(w.bytes[i + 1]);
    w.U16(sum & 0xFFFF);
    return "$PASHR,PBN," + w.bytes + "\r\n";
}

std::string Generated_Epoch(bool dual_frequency, int satellites, long tow_ms) {
    std::string out;
    for (int k = 0; k < satellites; ++k)
        out += Observation(dual_frequency, k, satellites - 1 - k, tow_ms);
    return out + Position_Message(tow_ms);
}

Recorded_Stream::Recorded_Stream(std::vector<unsigned char> bytes) {
    const std::string data(bytes.begin(), bytes.end());
    const std::string tag = "$PASHR,PBN,";
    const size_t message = tag.size() + 56;
    size_t start = 0;
    for (size_t at = data.find(tag); at != std::string::npos; at = data.find(tag, at + 1)) {
        size_t end = at + message;
        if (end > data.size()) break;
        if (data.compare(end, 2, "\r\n") == 0) end += 2;
        pieces_.push_back(data.substr(start, end - start));
        start = end;
    }
    if (start < data.size()) pieces_.push_back(data.substr(start));
}

bool Recorded_Stream::Next(std::string& piece, bool loop) {
    if (pieces_.empty()) return false;
    if (next_ >= pieces_.size()) {
        if (!loop) return false;
        next_ = 0;
    }
    piece = pieces_[next_++];
    return true;
}

}  // namespace emulator
