/*
 * Builds the bytes of one epoch either by computing them from the time or by taking the next piece
 * of a recording. The computed epochs keep no state: the same arguments give the same bytes, and
 * range, phase and Doppler come from one formula so that they agree with each other. A recording
 * is cut up once, in the constructor, and after that only a cursor moves.
 */
#include "receiver_emulator/epoch_stream.h"

#include "encoder/ashtech_messages.h"

namespace emulator {
namespace {

constexpr double L1_HZ = 1575.42e6;
constexpr double L2_HZ = 1227.60e6;

std::string Text(const wire::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One signal of satellite k at time t (seconds): a receding satellite whose
// range grows at a rate of its own. Range, phase and Doppler change together,
// as a receiver counts them: the Doppler is positive while the range grows.
ashtech_messages::Signal Signal_Of(int k, double t, double carrier_hz) {
    // The range is in seconds of travel time, so range times carrier gives the phase in cycles.
    // The Doppler scales with the carrier and is stored in units of 1e-4 Hz: satellite 0 has 400
    // Hz on L1, stored as 4000000, and 3116883 on L2.
    ashtech_messages::Signal s;
    s.ireg = static_cast<uint8_t>(40 + 3 * k);
    const double doppler_l1_hz = 400.0 + 250.0 * k;
    s.range = 0.068 + 0.0013 * k + doppler_l1_hz / L1_HZ * t;
    s.phase = s.range * carrier_hz;
    s.doppler = static_cast<int32_t>(doppler_l1_hz * carrier_hz / L1_HZ * 10000.0);
    return s;
}

std::string Observation(bool dual, int k, int left, long tow_ms) {
    ashtech_messages::Observation o;
    // Counts 50 ms steps within a half hour, 0 to 35999, which fits 16 bits: 1800050 ms gives 1.
    o.seq = static_cast<uint16_t>((tow_ms % 1800000) / 50);
    o.left = static_cast<uint8_t>(left);
    o.svprn = static_cast<uint8_t>(k + 1);
    // The remainders keep the elevation within 15 to 84 and the azimuth within 0 to 179, whatever
    // k is.
    o.elevation = static_cast<uint8_t>(15 + (7 * k) % 70);
    o.azimuth = static_cast<uint8_t>((23 * k) % 180);
    o.channel = static_cast<uint8_t>(k + 1);
    const double t = tow_ms / 1000.0;
    o.signals[0] = Signal_Of(k, t, L1_HZ);
    o.signals[1] = Signal_Of(k, t, L1_HZ);
    o.signals[2] = Signal_Of(k, t, L2_HZ);
    return Text(dual ? ashtech_messages::Mpc(o) : ashtech_messages::Mca(o));
}

}  // namespace

std::string Position_Message(long tow_ms) {
    ashtech_messages::Position_Fix p;
    p.time_ms = static_cast<int32_t>(tow_ms);
    p.site = "EMUL";
    p.x = 4027893.5;
    p.y = 307045.25;
    p.z = 4919474.75;
    p.clock_offset = 1.5e-4f;
    p.vx = p.vy = p.vz = 0.0f;
    p.clock_drift = 2.0e-9f;
    return Text(ashtech_messages::Pbn(p));
}

std::string Generated_Epoch(bool dual_frequency, int satellites, long tow_ms) {
    std::string out;
    // The count of messages left runs down to 0 at the last satellite; the position then closes
    // the epoch.
    for (int k = 0; k < satellites; ++k)
        out += Observation(dual_frequency, k, satellites - 1 - k, tow_ms);
    return out + Position_Message(tow_ms);
}

Recorded_Stream::Recorded_Stream(std::vector<unsigned char> bytes) {
    const std::string data(bytes.begin(), bytes.end());
    const std::string tag = "$PASHR,PBN,";
    // The length is fixed, 11 + 56 = 67 bytes, because the binary body can contain any byte and
    // has no end mark to search for.
    const size_t message = tag.size() + 56;
    size_t start = 0;
    for (size_t at = data.find(tag); at != std::string::npos; at = data.find(tag, at + 1)) {
        size_t end = at + message;
        // A position message cut off by the end of the data ends no epoch; its bytes go into the
        // last piece.
        if (end > data.size()) break;
        if (data.compare(end, 2, "\r\n") == 0) end += 2;
        pieces_.push_back(data.substr(start, end - start));
        start = end;
    }
    if (start < data.size()) pieces_.push_back(data.substr(start));
}

bool Recorded_Stream::Next(std::string& piece, bool loop) {
    if (pieces_.empty()) return false;
    // The wrap happens on the call after the last piece, and without loop piece is left unchanged.
    if (next_ >= pieces_.size()) {
        if (!loop) return false;
        next_ = 0;
    }
    piece = pieces_[next_++];
    return true;
}

}  // namespace emulator
