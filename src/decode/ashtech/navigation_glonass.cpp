// The GLONASS navigation replies: SNG (ephemeris) and SAG (almanac).
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "decode/ashtech/body_fields.h"
#include "decode/ashtech/glonass_almanac.h"
#include "platform/clock.h"

namespace {

// Turns the bodies of two binary GLONASS messages into the decoder's ephemeris and almanac
// records. Each reader fetches its body, compares the checksum, drops messages without usable
// content, dates the rest from gps_week and tow, and then hands a record to the raw sinks or
// servers. The ephemeris also needs the leap seconds, because its reference time is given in
// GLONASS time. A complete but rejected message still returns true, since false makes Step_Once
// report an incomplete body.
constexpr int64_t DAY_SECONDS = 86400;
constexpr int64_t WEEK_SECONDS = 604800;
constexpr int64_t MOSCOW_OFFSET = 10800;  // GLONASS time is UTC + 3 h
constexpr double UTC_QUERY_PAUSE_S = 40.0;

const Catalogue_Entry glonass_texts[] = {
    {5400, "GLONASS almanac of slot {1} rejected: no orbit (eccentricity {2}, period {3} s)"},
};
const Catalogue_Section glonass_section(glonass_texts, 1);

// SNG checksum: the word sum with the four single bytes entered as
// (byte 1 + byte 3) x 256 + byte 2 + k, bytes 2, 3 and k sign-extended.
uint16_t Sng_Checksum(const Body_Fields& f) {
    uint32_t sum = f.Word_Sum(74);
    // With bytes 1, -1, 2 and -3 this gives (1 + 2) x 256 - 1 - 3 = 764. A negative result wraps
    // in the unsigned sum, which is harmless because only the low 16 bits are returned.
    const int32_t singles = (int32_t{f.U8(74)} + f.I8(76)) * 256 + f.I8(75) + f.I8(77);
    sum += static_cast<uint32_t>(singles);
    sum += f.U16(78);
    return static_cast<uint16_t>(sum);
}

// Little-endian appender of the GLONASS E record.
class Le_Record {
  public:
    // The type of the argument fixes the width in the file, so the casts at the calls are part of
    // the record layout.
    template <typename T>
    void Put(T v) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof raw);
        if constexpr (std::endian::native == std::endian::big)
            for (size_t i = sizeof raw; i-- > 0;) Byte(raw[i]);
        else
            for (unsigned char c : raw) Byte(c);
    }
    const unsigned char* Data() const { return bytes_; }
    size_t Size() const { return size_; }

  private:
    void Byte(unsigned char c) {
        // Bytes beyond the buffer are dropped silently. The E record fills its 129 bytes exactly,
        // so a new field needs a larger buffer.
        if (size_ < sizeof bytes_) bytes_[size_++] = c;
    }
    unsigned char bytes_[129] = {};
    size_t size_ = 0;
};

GLOALM_STRCT Glonass_Almanac_Message(const Body_Fields& f) {
    GLOALM_STRCT m{};
    m.slot = f.I16(0);
    m.channel = f.I16(2);
    m.health = f.I16(4);
    m.e = f.F32(6);
    m.day = f.I32(10);
    m.delta_i = f.F32(14);
    m.lambda = f.F32(18);
    m.t_lambda = f.F32(22);
    m.omega = f.F32(26);
    m.delta_t = f.F32(30);
    m.unused = f.F32(34);
    m.clock = f.F32(38);
    m.checksum = f.U16(42);
    return m;
}

}  // namespace

bool Ashtech::read_GLO_Eph(Byte_Server& source) {
    unsigned char body[LEN_GLO_EPH_SUFFIX];
    if (source.GetNBytes(body, LEN_GLO_EPH_SUFFIX) < LEN_GLO_EPH_SUFFIX) return false;
    const Body_Fields f(body, sizeof body);

    const uint16_t computed = Sng_Checksum(f);
    const uint16_t received = f.U16(80);
    if (computed != received) {
        Report_At(__LINE__).Print_Out(2, 43,
                                      CST(203, GLO_EPH_HEADER_STR, computed, received,
                                          static_cast<uint16_t>(computed - received)));
        return true;
    }
    const double x = f.F64(18), y = f.F64(26), z = f.F64(34);
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        Report_At(__LINE__).Print_Out(3, 65, CST(272, GLO_EPH_HEADER_STR));
        return true;
    }
    if (gps_week == 0 || tow < 0) {
        Report_At(__LINE__).Print_Out(2, 55, CST(239, GLO_EPH_HEADER_STR));
        return true;
    }
    const int leap = leap_seconds;
    // Zero stands for leap seconds not yet known. UTC data is requested only when the server holds
    // none and the last request is more than 40 s old.
    if (leap == 0) {
        if (UTC_Server::GetCount() == 0 &&
            platform::Seconds_Between(platform::Wall_Now(), utc_request_clock) > UTC_QUERY_PAUSE_S)
            Get_UTC_IONO();
        Report_At(__LINE__).Print_Out(2, 57, CST(264, GLO_EPH_HEADER_STR));
        return true;
    }

    // Allocated only after the last rejection, so none of the returns above has a record to free.
    GlonassEph* g = Glo_Eph_Server::Malloc_Glo_Eph();
    if (!g) return false;
    const int32_t tb = f.I32(6);
    const float clock1 = f.F32(10), clock2 = f.F32(14);
    const float vx = f.F32(42), vy = f.F32(46), vz = f.F32(50);
    const float ax = f.F32(54), ay = f.F32(58), az = f.F32(62);
    const double term3 = f.F64(66);
    const uint8_t byte1 = f.U8(74);
    const int8_t byte2 = f.I8(75), byte3 = f.I8(76), k = f.I8(77);
    const int16_t slot = f.I16(78);

    g->x = x * 1000.0;
    g->y = y * 1000.0;
    g->z = z * 1000.0;
    g->vx = vx * 1000.0;
    g->vy = vy * 1000.0;
    g->vz = vz * 1000.0;
    g->ax = ax * 1000.0f;
    g->ay = ay * 1000.0f;
    g->az = az * 1000.0f;
    g->term3 = term3;
    g->clock2 = clock2;
    g->clock1 = clock1;
    // GLONASS seconds of the day become GPS seconds of the day. The result can be negative: tb 900
    // with 18 leap seconds gives 900 + 18 - 10800 = -9882, which the day choice below allows for.
    const int64_t day_time = int64_t{tb} + leap - MOSCOW_OFFSET;
    g->tod = static_cast<int>(day_time);
    g->slot = static_cast<uint8_t>(slot & 0xFF);
    g->k = k;
    g->byte3 = static_cast<uint8_t>(byte3);
    g->byte1 = byte1;
    g->reserved = 0;

    // The reference time on the day of reception nearest to it.
    const int64_t receiver_time = int64_t{gps_week} * WEEK_SECONDS + tow;
    // Starts from the receiver's own day and moves by one day if that is more than 12 hours off.
    // At second 80000 of the day, a day_time of -9882 lies before 36800, so a day is added and the
    // reference becomes second 76518.
    int64_t reference = receiver_time - receiver_time % DAY_SECONDS + day_time;
    if (reference < receiver_time - DAY_SECONDS / 2) {
        reference += DAY_SECONDS;
        Report_At(__LINE__).Print_Out(0, 0, CST(267));
    } else if (reference > receiver_time + DAY_SECONDS / 2) {
        reference -= DAY_SECONDS;
        Report_At(__LINE__).Print_Out(0, 0, CST(268));
    }
    g->tref = static_cast<int>(reference);
    g->trecv = static_cast<int>(receiver_time);
    g->leap = static_cast<int16_t>(leap);
    For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Glonass_Ephemeris(*g); });
    // The sinks have read g before this hand-over, and the file record below is built from the
    // locals and the body, not from g.
    Glo_Eph_Server::Send_Glo_Eph(g);

    // Held until the function returns, so the test of e_file and the write to it fall under one
    // lock.
    Recording_Lock lock(recording_mutex);
    if (e_file) {
        // The week and second in the file count in GLONASS time, unlike trecv, which stays in GPS
        // time.
        const int64_t glonass_time = receiver_time - leap + MOSCOW_OFFSET;
        Le_Record r;
        r.Put(static_cast<uint8_t>(slot + 32));
        r.Put(static_cast<uint16_t>(glonass_time / WEEK_SECONDS));
        r.Put(static_cast<int32_t>(glonass_time % WEEK_SECONDS));
        r.Put(static_cast<int32_t>(f.I16(4)));
        r.Put(f.I32(0));
        r.Put(static_cast<double>(tb));
        r.Put(clock2);
        r.Put(clock1);
        r.Put(term3);
        r.Put(x * 1000.0);
        r.Put(y * 1000.0);
        r.Put(z * 1000.0);
        r.Put(static_cast<double>(vx) * 1000.0);
        r.Put(static_cast<double>(vy) * 1000.0);
        r.Put(static_cast<double>(vz) * 1000.0);
        r.Put(static_cast<double>(ax) * 1000.0);
        r.Put(static_cast<double>(ay) * 1000.0);
        r.Put(static_cast<double>(az) * 1000.0);
        // Carrier frequency in Hz of channel k on L1: k = -7 gives 1598062500.
        r.Put(1602000000.0 + k * 562500.0);
        r.Put(k);
        r.Put(byte1);
        r.Put(static_cast<int16_t>(byte3));
        r.Put(static_cast<int16_t>(byte2));
        r.Put(uint8_t{1});
        r.Put(uint8_t{0});
        r.Put(uint8_t{0});
        r.Put(uint8_t{0});
        // Flushing after every record makes a failed write show up at this satellite rather than
        // at a later one.
        if (std::fwrite(r.Data(), 1, r.Size(), e_file) != r.Size() || std::fflush(e_file) != 0)
            Report_At(__LINE__).Print_Out(3, 15, CST(276, slot, e_file_name));
    }
    return true;
}

bool Ashtech::read_GLO_Alm(Byte_Server& source) {
    unsigned char body[LEN_GLO_ALM_SUFFIX];
    // Slot and channel come first, so a bad one is rejected with the rest of the body still
    // unread; the reader then resynchronises from there.
    if (source.GetNBytes(body, 4) < 4) return false;
    // f reads body in place, so it also serves the bytes fetched into body further down.
    const Body_Fields f(body, sizeof body);
    const int slot = f.I16(0);
    const int channel = f.I16(2);
    if (slot < 1 || slot > 24) {
        Report_At(__LINE__).Print_Out(2, 65, CST(164, slot, CST(161)));
        return true;
    }
    if (channel < -7 || channel > 24) {
        Report_At(__LINE__).Print_Out(2, 65, CST(166, channel, slot, CST(161)));
        return true;
    }
    if (source.GetNBytes(body + 4, LEN_GLO_ALM_SUFFIX - 4) < LEN_GLO_ALM_SUFFIX - 4) return false;
    const GLOALM_STRCT m = Glonass_Almanac_Message(f);

    const uint16_t computed = f.Word_Sum(42);
    if (computed != m.checksum) {
        Report_At(__LINE__).Print_Out(2, 43,
                                      CST(203, GLO_ALM_HEADER_STR, computed, m.checksum,
                                          static_cast<uint16_t>(computed - m.checksum)));
        return true;
    }
    // The receiver sends empty almanacs for slots it knows nothing of.
    if (m.e == 0.0f && m.delta_i == 0.0f && m.lambda == 0.0f && m.omega == 0.0f &&
        m.t_lambda == 0.0f)
        return true;
    // Passed on before the time and orbit checks, so the sinks learn the channel even while the
    // week is unknown.
    For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Glonass_Almanac_Channel(slot, channel); });
    if (gps_week == 0 || tow < 0) {
        Report_At(__LINE__).Print_Out(2, 55, CST(239, GLO_ALM_HEADER_STR));
        return true;
    }
    if (!Glonass_Almanac_Convertible(m)) {
        // delta_t is a correction to a 43200 s period: -2656 is reported as 40544 s.
        Report_At(__LINE__).Print_Out(2, 65, CST(5400, slot, m.e, m.delta_t + 43200.0));
        return true;
    }

    const int64_t receiver_time = int64_t{gps_week} * WEEK_SECONDS + tow;
    almanac* a = Alm_Server::Malloc_Alm();
    if (!a) return true;
    *a = Glonass_To_Kepler(m, static_cast<double>(receiver_time));
    // Must follow the assignment above, which overwrites the whole record.
    a->trecv = static_cast<int32_t>(receiver_time);
    Alm_Server::Send_Alm(a);
    WriteAlmanac(m);
    // One second past the next full hour, the earliest time at which Idle asks again: 9000 gives
    // 10801, and exactly 10800 gives 14401.
    alm_due = static_cast<unsigned>((receiver_time + 3600) / 3600 * 3600 + 1);
    return true;
}
