/*
 * Writes navigation message bodies field by field in big-endian form, each closed by a 16-bit sum
 * over the bytes before it. The order of the append calls is the wire layout, so moving a line or
 * changing a width shifts the fields behind it. The message functions only wrap a finished body in
 * the common framing. SNG has a checksum rule of its own, while the other bodies use the plain
 * word sum.
 */
#include "encoder/nav_messages.h"

namespace nav_messages {

namespace {

// The argument is computed before this call, so the sum never includes itself. The wrong value
// wraps from 65535 to 0 and still differs.
void Close(wire::Bytes& b, uint16_t correct, Sum sum) {
    wire::U16(b, sum == Sum::Wrong ? static_cast<uint16_t>(correct + 1) : correct);
}

// Reads the byte as signed before widening it: 0xFE becomes -2, not 254.
int16_t Sign_Extended(unsigned char c) {
    return static_cast<int8_t>(c);
}

}  // namespace

wire::Bytes Snv_Body(const Snv& m, Sum sum) {
    wire::Bytes b;
    wire::I16(b, m.week);
    wire::I32(b, m.tow);
    wire::F32(b, m.tgd);
    wire::I32(b, m.iodc);
    wire::I32(b, m.toc);
    wire::F32(b, m.af2);
    wire::F32(b, m.af1);
    wire::F32(b, m.af0);
    wire::I32(b, m.iode);
    wire::F32(b, m.deltan);
    wire::F64(b, m.m0);
    wire::F64(b, m.e);
    wire::F64(b, m.roota);
    wire::I32(b, m.toe);
    for (float v : {m.cic, m.crc, m.cis, m.crs, m.cuc, m.cus}) wire::F32(b, v);
    wire::F64(b, m.omega0);
    wire::F64(b, m.omega);
    wire::F64(b, m.i0);
    wire::F32(b, m.omegadot);
    wire::F32(b, m.idot);
    wire::I16(b, m.accuracy);
    wire::I16(b, m.health);
    wire::I16(b, m.fit);
    // The wire number counts from zero: PRN 5 is sent as 4.
    wire::U8(b, static_cast<unsigned>(m.prn - 1));
    // A zero byte after the number brings the data to 130 bytes, an even count for the word sum;
    // the body is 132 with it.
    wire::U8(b, 0);
    Close(b, wire::Word_Sum(b), sum);
    return b;
}

// The body is 70 bytes; here the satellite number, also less one, takes a 16-bit field.
wire::Bytes Sal_Body(const Sal& m, Sum sum) {
    wire::Bytes b;
    wire::I16(b, m.prn - 1);
    wire::I16(b, m.health);
    wire::F32(b, m.e);
    wire::I32(b, m.toa);
    wire::F32(b, m.i0);
    wire::F32(b, m.omegadot);
    wire::F64(b, m.roota);
    wire::F64(b, m.omega0);
    wire::F64(b, m.omega);
    wire::F64(b, m.m0);
    wire::F32(b, m.af0);
    wire::F32(b, m.af1);
    wire::U16(b, m.alm_week);
    wire::U16(b, m.msg_week);
    wire::I32(b, m.msg_second);
    Close(b, wire::Word_Sum(b), sum);
    return b;
}

wire::Bytes Ion_Body(const Ion& m, Sum sum) {
    wire::Bytes b;
    for (float v : m.alpha) wire::F32(b, v);
    for (float v : m.beta) wire::F32(b, v);
    wire::F64(b, m.a1);
    wire::F64(b, m.a0);
    wire::U32(b, m.tot);
    // Each value goes out in 16 bits, so anything above 65535 loses its high part.
    for (unsigned v : {m.wnt, m.dtls, m.wn_lsf, m.dn, m.dtlsf}) wire::U16(b, v);
    wire::U16(b, m.week);
    wire::U32(b, m.second);
    wire::U16(b, m.reception_week);
    wire::U32(b, m.reception_second);
    Close(b, wire::Word_Sum(b), sum);
    return b;
}

// Needs at least 80 bytes and reads no further, so it gives the same result before and after the
// sum is appended.
uint16_t Sng_Sum(const wire::Bytes& body) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < 74; i += 2) sum += (body[i] << 8) | body[i + 1];
    // Bytes 75 and 77 are low bytes taken as signed, and each negative one lowers the sum by 256.
    // With the default bytes 200, -2, -4, -5 this adds (200 - 4) * 256 - 2 - 5 = 50169, where
    // plain words would give 50681 modulo 65536.
    sum += static_cast<uint32_t>((body[74] + Sign_Extended(body[76])) * 256 +
                                 Sign_Extended(body[75]) + Sign_Extended(body[77]));
    sum += (body[78] << 8) | body[79];
    return static_cast<uint16_t>(sum);
}

wire::Bytes Sng_Body(const Sng& m, Sum sum) {
    wire::Bytes b;
    wire::I32(b, m.word1);
    wire::I16(b, m.word2);
    wire::I32(b, m.tb);
    wire::F32(b, m.clock1);
    wire::F32(b, m.clock2);
    for (double v : {m.x, m.y, m.z}) wire::F64(b, v);
    for (float v : {m.vx, m.vy, m.vz, m.ax, m.ay, m.az}) wire::F32(b, v);
    wire::F64(b, m.term3);
    for (int v : {m.byte1, m.byte2, m.byte3, m.k}) wire::U8(b, static_cast<unsigned>(v));
    wire::I16(b, m.slot);
    // Plain_Words therefore differs from the correct sum only when byte2 or k is sent with its top
    // bit set.
    Close(b, sum == Sum::Plain_Words ? wire::Word_Sum(b) : Sng_Sum(b), sum);
    return b;
}

wire::Bytes Sag_Body(const Sag& m, Sum sum) {
    wire::Bytes b;
    wire::I16(b, m.slot);
    wire::I16(b, m.channel);
    wire::I16(b, m.health);
    wire::F32(b, m.e);
    wire::I32(b, m.day);
    for (float v : {m.delta_i, m.lambda, m.t_lambda, m.omega, m.delta_t, m.unused, m.clock})
        wire::F32(b, v);
    Close(b, wire::Word_Sum(b), sum);
    return b;
}

// health and unused are not assigned because their defaults are already zero.
wire::Bytes Empty_Sag_Body(int slot, int channel, Sum sum) {
    Sag m;
    m.slot = slot;
    m.channel = channel;
    m.e = m.delta_i = m.lambda = m.t_lambda = m.omega = m.delta_t = m.clock = 0.0f;
    m.day = 0;
    return Sag_Body(m, sum);
}

wire::Bytes Snv_Message(const Snv& m, Sum sum) {
    return wire::Frame("SNV,", Snv_Body(m, sum));
}
// The tag is a parameter so that the same body can go out under another name, such as "ALM,".
wire::Bytes Sal_Message(const Sal& m, Sum sum, const std::string& tag) {
    return wire::Frame(tag, Sal_Body(m, sum));
}
wire::Bytes Ion_Message(const Ion& m, Sum sum) {
    return wire::Frame("ION,", Ion_Body(m, sum));
}
wire::Bytes Sng_Message(const Sng& m, Sum sum) {
    return wire::Frame("SNG,", Sng_Body(m, sum));
}
wire::Bytes Sag_Message(const Sag& m, Sum sum) {
    return wire::Frame("SAG,", Sag_Body(m, sum));
}

}  // namespace nav_messages
