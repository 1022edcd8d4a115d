#include "rtcm/station_messages.h"

#include "rtcm/bit_writer.h"
#include "rtcm/frame.h"

namespace rtcm {

namespace {

constexpr size_t MAX_DESCRIPTOR = 31;

void Descriptor(Bit_Writer& w, const std::string& text) {
    const size_t n = text.size() < MAX_DESCRIPTOR ? text.size() : MAX_DESCRIPTOR;
    w.Unsigned(8, n).Text(text.data(), n);
}

}  // namespace

void Append_Reference_Point(const Station& s, std::vector<uint8_t>& out) {
    Bit_Writer w;
    w.Unsigned(12, s.has_height ? 1006 : 1005).Unsigned(12, s.id);
    w.Unsigned(6, 0);  // ITRF realisation year: not stated
    w.Unsigned(1, s.gps ? 1 : 0).Unsigned(1, s.glonass ? 1 : 0).Unsigned(1, 0);
    w.Unsigned(1, 0);  // a physical reference station
    w.Signed_Scaled(38, s.arp[0], 0.0001);
    w.Unsigned(1, 1);  // one oscillator for all signals
    w.Unsigned(1, 0);
    w.Signed_Scaled(38, s.arp[1], 0.0001);
    w.Unsigned(2, 0);  // quarter-cycle correction: not stated
    w.Signed_Scaled(38, s.arp[2], 0.0001);
    if (s.has_height) w.Unsigned_Scaled(16, s.antenna_height_m, 0.0001, 0);
    Append_Frame(w.Bytes(), out);
}

void Append_Descriptors(const Station& s, std::vector<uint8_t>& out) {
    Bit_Writer w;
    w.Unsigned(12, 1033).Unsigned(12, s.id);
    Descriptor(w, s.antenna);
    w.Unsigned(8, 0);  // antenna set-up
    Descriptor(w, s.antenna_serial);
    Descriptor(w, s.receiver);
    Descriptor(w, s.firmware);
    Descriptor(w, s.receiver_serial);
    Append_Frame(w.Bytes(), out);
}

void Append_Glonass_Biases(const Station& s, std::vector<uint8_t>& out) {
    Bit_Writer w;
    w.Unsigned(12, 1230).Unsigned(12, s.id);
    w.Unsigned(1, 0).Unsigned(3, 0);  // biases not applied to the observations
    w.Unsigned(4, 0xF);               // L1 C/A, L1 P, L2 C/A, L2 P
    for (double bias : s.glonass_biases) w.Signed_Scaled(16, bias, 0.02);
    Append_Frame(w.Bytes(), out);
}

}  // namespace rtcm
