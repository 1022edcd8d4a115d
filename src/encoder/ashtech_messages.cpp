#include "encoder/ashtech_messages.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace ashtech_messages {

namespace {

// The caller passes the text without "$" and "*", which the sum must not cover: "PASHR,ACK" gives
// 0x3D.
unsigned char Text_Sum(const std::string& text) {
    unsigned char c = 0;
    for (char x : text) c ^= static_cast<unsigned char>(x);
    return c;
}

// The buffer holds two digits and the terminator; the mask keeps a larger value from needing a
// third digit. 5 gives "05".
std::string Hex(unsigned v) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFFu);
    return buffer;
}

constexpr size_t SIGNAL_SIZE = 29;      // as sent
constexpr size_t OBSERVATION_LEAD = 7;  // tag, left, satellite, elevation, azimuth, channel

// The count big-endian bytes of v at p; the position after them.
unsigned char* Big_Endian(unsigned char* p, uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
    return p + count;
}
// The same for 8 and 4 bytes, each in one store.
unsigned char* Big_Endian_64(unsigned char* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
    return p + 8;
}
unsigned char* Big_Endian_32(unsigned char* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
    return p + 4;
}

// The signal block as sent, written at p (SIGNAL_SIZE bytes). The exclusive or
// of its bytes goes into sum as the values they came from (the order of
// bytes does not change it), so that the checksum need not read back what
// was just stored a byte at a time.
unsigned char* Put_Signal(unsigned char* p, const Signal& s, uint64_t& sum) {
    *p++ = s.warning;
    *p++ = s.good_bad;
    *p++ = s.polarity;
    *p++ = s.ireg;
    *p++ = s.phase_quality;
    uint64_t phase, range;
    std::memcpy(&phase, &s.phase, 8);
    p = Big_Endian_64(p, phase);
    std::memcpy(&range, &s.range, 8);
    p = Big_Endian_64(p, range);
    const auto doppler = static_cast<uint32_t>(s.doppler);
    p = Big_Endian_32(p, doppler);
    uint32_t magnitude =
        static_cast<uint32_t>(s.smoothing_cm < 0 ? -s.smoothing_cm : s.smoothing_cm);
    uint32_t smoothing = (magnitude & 0x7FFFFFu) |
                         (s.smoothing_cm < 0 || s.smoothing_minus_zero ? 0x800000u : 0u) |
                         static_cast<uint32_t>(s.smooth_count) << 24;
    sum ^= phase ^ range ^ (uint64_t{doppler} << 32 | smoothing) ^
           (uint64_t{s.warning} | uint64_t{s.good_bad} << 8 | uint64_t{s.polarity} << 16 |
            uint64_t{s.ireg} << 24 | uint64_t{s.phase_quality} << 32);
    return Big_Endian_32(p, smoothing);
}

void Put_Signal(wire::Bytes& b, const Signal& s) {
    unsigned char block[SIGNAL_SIZE];
    uint64_t unused = 0;
    Put_Signal(block, s, unused);
    b.insert(b.end(), block, block + SIGNAL_SIZE);
}

constexpr size_t LEAD_SIZE = 11;  // "$PASHR,MPC,"
constexpr size_t OBSERVATION_MAX = LEAD_SIZE + OBSERVATION_LEAD + 3 * SIGNAL_SIZE + 1 + 2;

// An observation body with its checksum at p, after lead (LEAD_SIZE
// characters, or none) and before "\r\n" when framed; the position after it.
unsigned char* Put_Observation(unsigned char* p, const char* lead, const Observation& o, int blocks,
                               Checksum sum) {
    if (lead) {
        std::memcpy(p, lead, LEAD_SIZE);
        p += LEAD_SIZE;
    }
    p = Big_Endian(p, o.seq, 2);
    *p++ = o.left;
    *p++ = o.svprn;
    *p++ = o.elevation;
    *p++ = o.azimuth;
    *p++ = o.channel;
    uint64_t wide = uint64_t{o.seq} | uint64_t{o.left} << 16 | uint64_t{o.svprn} << 24 |
                    uint64_t{o.elevation} << 32 | uint64_t{o.azimuth} << 40 |
                    uint64_t{o.channel} << 48;
    for (int k = 0; k < blocks && k < 3; ++k) p = Put_Signal(p, o.signals[k], wide);
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    const auto c = static_cast<unsigned char>(wide);
    *p++ = sum == Checksum::Good ? c : c ^ 0x5A;
    if (lead) {
        *p++ = '\r';
        *p++ = '\n';
    }
    return p;
}

// An observation body with its checksum, appended to b: made whole on the
// stack and appended at once (a fileset's stream is rebuilt from these).
void Put_Observation_Body(wire::Bytes& b, const Observation& o, int blocks, Checksum sum) {
    unsigned char body[OBSERVATION_MAX];
    b.insert(b.end(), body, Put_Observation(body, nullptr, o, blocks, sum));
}

// The same framed as a message.
void Put_Observation_Message(wire::Bytes& b, const char* lead, const Observation& o, int blocks,
                             Checksum sum) {
    unsigned char message[OBSERVATION_MAX];
    b.insert(b.end(), message, Put_Observation(message, lead, o, blocks, sum));
}

constexpr size_t PBN_SIZE = 4 + 4 + 3 * 8 + 5 * 4 + 2 + 2;

// A position body with its checksum at p (PBN_SIZE bytes).
unsigned char* Put_Pbn(unsigned char* p, const Position_Fix& f, Checksum sum) {
    unsigned char* const body = p;
    p = Big_Endian_32(p, static_cast<uint32_t>(f.time_ms));
    const size_t n = f.site.size() < 4 ? f.site.size() : 4;
    std::memcpy(p, f.site.data(), n);
    std::memset(p + n, ' ', 4 - n);
    p += 4;
    for (double v : {f.x, f.y, f.z}) {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        p = Big_Endian_64(p, raw);
    }
    for (float v : {f.clock_offset, f.vx, f.vy, f.vz, f.clock_drift}) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        p = Big_Endian_32(p, raw);
    }
    p = Big_Endian(p, f.pdop, 2);
    const uint16_t c = wire::Word_Sum(body, static_cast<size_t>(p - body));
    return Big_Endian(p, sum == Checksum::Good ? c : static_cast<uint16_t>(c + 0x0101), 2);
}

// A position body with its checksum, appended to b.
void Put_Pbn_Body(wire::Bytes& b, const Position_Fix& f, Checksum sum) {
    unsigned char body[PBN_SIZE];
    b.insert(b.end(), body, Put_Pbn(body, f, sum));
}

// Runs a writer on an empty buffer, so that the returning functions share the field order of the
// appending ones.
template <typename Put>
wire::Bytes Made(Put put) {
    wire::Bytes b;
    put(b);
    return b;
}

}  // namespace

wire::Bytes Signal_Block(const Signal& s) {
    return Made([&](wire::Bytes& b) { Put_Signal(b, s); });
}

wire::Bytes Mpc_Body(const Observation& o, Checksum sum) {
    return Made([&](wire::Bytes& b) { Put_Observation_Body(b, o, 3, sum); });
}

wire::Bytes Mca_Body(const Observation& o, Checksum sum) {
    return Made([&](wire::Bytes& b) { Put_Observation_Body(b, o, 1, sum); });
}

wire::Bytes Pbn_Body(const Position_Fix& p, Checksum sum) {
    return Made([&](wire::Bytes& b) { Put_Pbn_Body(b, p, sum); });
}

void Append_Mpc(wire::Bytes& out, const Observation& o, Checksum sum) {
    Put_Observation_Message(out, "$PASHR,MPC,", o, 3, sum);
}

void Append_Mca(wire::Bytes& out, const Observation& o, Checksum sum) {
    Put_Observation_Message(out, "$PASHR,MCA,", o, 1, sum);
}

void Append_Pbn(wire::Bytes& out, const Position_Fix& p, Checksum sum) {
    unsigned char message[LEAD_SIZE + PBN_SIZE + 2];
    std::memcpy(message, "$PASHR,PBN,", LEAD_SIZE);
    unsigned char* end = Put_Pbn(message + LEAD_SIZE, p, sum);
    *end++ = '\r';
    *end++ = '\n';
    out.insert(out.end(), message, end);
}

wire::Bytes Mpc(const Observation& o, Checksum sum) {
    return Made([&](wire::Bytes& b) { Append_Mpc(b, o, sum); });
}

wire::Bytes Mca(const Observation& o, Checksum sum) {
    return Made([&](wire::Bytes& b) { Append_Mca(b, o, sum); });
}

wire::Bytes Pbn(const Position_Fix& p, Checksum sum) {
    return Made([&](wire::Bytes& b) { Append_Pbn(b, p, sum); });
}

// The tag brings its own comma, and the sum covers it along with the text.
wire::Bytes Text_Reply(const std::string& tag, const std::string& text) {
    std::string inner = "PASHR," + tag + text;
    return wire::From_Text("$" + inner + "*" + Hex(Text_Sum(inner)) + "\r\n");
}

wire::Bytes Rid(const std::string& text) {
    return Text_Reply("RID,", text);
}

wire::Bytes Prt(const std::string& text) {
    return Text_Reply("PRT,", text);
}

wire::Bytes Sat(const std::string& text) {
    return Text_Reply("SAT,", text);
}

wire::Bytes Ack() {
    return wire::From_Text("$PASHR,ACK*" + Hex(Text_Sum("PASHR,ACK")) + "\r\n");
}

wire::Bytes Nak() {
    return wire::From_Text("$PASHR,NAK*" + Hex(Text_Sum("PASHR,NAK")) + "\r\n");
}

wire::Bytes Nmea(const std::string& text) {
    return wire::From_Text("$" + text + "*" + Hex(Text_Sum(text)) + "\r\n");
}

// Unlike the replies, a banner has neither "$" nor checksum.
wire::Bytes Banner(const std::string& number_text, const std::string& lead,
                   const std::string& prefix) {
    return wire::From_Text(lead + "VERSION" + prefix + number_text + "\r\n");
}

// Pieces are copied in the order given; an empty list gives an empty stream.
wire::Bytes Join(std::initializer_list<wire::Bytes> parts) {
    wire::Bytes out;
    for (const auto& p : parts) wire::Append(out, p);
    return out;
}

}  // namespace ashtech_messages
