#include "encoder/ashtech_messages.h"

#include <cstdio>

namespace ashtech_messages {

namespace {

unsigned char Text_Sum(const std::string& text) {
    unsigned char c = 0;
    for (char x : text) c ^= static_cast<unsigned char>(x);
    return c;
}

std::string Hex(unsigned v) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFFu);
    return buffer;
}

wire::Bytes Observation_Body(const Observation& o, int blocks, Checksum sum) {
    wire::Bytes b;
    wire::U16(b, o.seq);
    wire::U8(b, o.left);
    wire::U8(b, o.svprn);
    wire::U8(b, o.elevation);
    wire::U8(b, o.azimuth);
    wire::U8(b, o.channel);
    for (int k = 0; k < blocks; ++k) wire::Append(b, Signal_Block(o.signals[k]));
    unsigned char c = wire::Xor_Sum(b);
    wire::U8(b, sum == Checksum::Good ? c : c ^ 0x5A);
    return b;
}

}  // namespace

wire::Bytes Signal_Block(const Signal& s) {
    wire::Bytes b;
    wire::U8(b, s.warning);
    wire::U8(b, s.good_bad);
    wire::U8(b, s.polarity);
    wire::U8(b, s.ireg);
    wire::U8(b, s.phase_quality);
    wire::F64(b, s.phase);
    wire::F64(b, s.range);
    wire::I32(b, s.doppler);
    uint32_t magnitude =
        static_cast<uint32_t>(s.smoothing_cm < 0 ? -s.smoothing_cm : s.smoothing_cm);
    uint32_t smoothing = (magnitude & 0x7FFFFFu) |
                         (s.smoothing_cm < 0 || s.smoothing_minus_zero ? 0x800000u : 0u) |
                         static_cast<uint32_t>(s.smooth_count) << 24;
    wire::U32(b, smoothing);
    return b;
}

wire::Bytes Mpc_Body(const Observation& o, Checksum sum) {
    return Observation_Body(o, 3, sum);
}

wire::Bytes Mca_Body(const Observation& o, Checksum sum) {
    return Observation_Body(o, 1, sum);
}

wire::Bytes Pbn_Body(const Position_Fix& p, Checksum sum) {
    wire::Bytes b;
    wire::I32(b, p.time_ms);
    std::string site = p.site;
    site.resize(4, ' ');
    wire::Text(b, site);
    wire::F64(b, p.x);
    wire::F64(b, p.y);
    wire::F64(b, p.z);
    wire::F32(b, p.clock_offset);
    wire::F32(b, p.vx);
    wire::F32(b, p.vy);
    wire::F32(b, p.vz);
    wire::F32(b, p.clock_drift);
    wire::U16(b, p.pdop);
    uint16_t c = wire::Word_Sum(b);
    wire::U16(b, sum == Checksum::Good ? c : static_cast<uint16_t>(c + 0x0101));
    return b;
}

wire::Bytes Mpc(const Observation& o, Checksum sum) {
    return wire::Frame("MPC,", Mpc_Body(o, sum));
}

wire::Bytes Mca(const Observation& o, Checksum sum) {
    return wire::Frame("MCA,", Mca_Body(o, sum));
}

wire::Bytes Pbn(const Position_Fix& p, Checksum sum) {
    return wire::Frame("PBN,", Pbn_Body(p, sum));
}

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

wire::Bytes Banner(const std::string& number_text, const std::string& lead,
                   const std::string& prefix) {
    return wire::From_Text(lead + "VERSION" + prefix + number_text + "\r\n");
}

wire::Bytes Join(std::initializer_list<wire::Bytes> parts) {
    wire::Bytes out;
    for (const auto& p : parts) wire::Append(out, p);
    return out;
}

}  // namespace ashtech_messages
