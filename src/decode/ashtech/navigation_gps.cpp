// The GPS navigation replies: SNV (ephemeris), SAL/ALM (almanac) and ION
// (ionosphere and UTC parameters).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "decode/ashtech/ashtech.h"
#include "decode/ashtech/body_fields.h"

namespace {

// Checks the binary bodies of three navigation replies and turns them into ephemeris, almanac, UTC
// and ionosphere records. A reader takes the body from the byte source, resolves short week
// numbers, converts units and hands the finished record on. The readers share gps_week and tow:
// read_Eph can teach the receiver week, read_Alm refuses to work without week and second, and
// read_UTC falls back on the message's own time. Each reader also sets the time at which its next
// request is due.
constexpr double SEMICIRCLE = 3.1415926535898;
constexpr int64_t WEEK_SECONDS = 604800;

// SNV: sizes of the fields from week to fit, in message order; they are the
// E record's fields as well.
constexpr int SNV_FIELD_SIZES[] = {2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 4,
                                   4, 4, 4, 4, 4, 4, 8, 8, 8, 4, 4, 2, 2, 2};
// The sizes above add up to exactly this: 2 + 36 + 24 + 28 + 24 + 8 + 6 = 128.
// Little_Endian_Fields writes that many bytes into an array of this length, so the two must change
// together.
constexpr size_t SNV_RECORD_FIELDS = 128;
constexpr size_t SNV_PRN = 128;
constexpr size_t SNV_CHECKSUM = 130;

// The fields of an SNV body in little-endian order, each field reversed.
void Little_Endian_Fields(const unsigned char* body, unsigned char (&out)[SNV_RECORD_FIELDS]) {
    size_t at = 0;
    for (int size : SNV_FIELD_SIZES) {
        // Only the bytes inside a field change places; the field keeps its offset. For the week in
        // bytes 0 and 1, out[0] takes body[1] and out[1] takes body[0].
        for (int i = 0; i < size; ++i) out[at + i] = body[at + size - 1 - i];
        at += size;
    }
}

// The full almanac week: the week nearest the message week whose low 8 bits
// are those of the almanac week as sent.
unsigned Full_Almanac_Week(unsigned message_week, unsigned almanac_week) {
    const unsigned w = message_week & 0xFF;
    const unsigned a = almanac_week & 0xFF;
    // Start with the upper bits of the message week, then move by 256 when that lands 128 weeks or
    // more away. Message week 2305 has low bits 1; with almanac week 255 this gives 2559, and the
    // step back makes it 2303.
    long full = static_cast<long>((message_week & ~0xFFu) | a);
    if (w > a && w - a >= 128) full += 256;
    if (a > w && a - w >= 128) full -= 256;
    // A message week below 256 can lead under zero (1 with 255 gives -1), which would wrap to a
    // huge unsigned week.
    return full < 0 ? 0u : static_cast<unsigned>(full);
}

// Copies the fields by byte offset and converts nothing: angles stay in semicircles, as
// WriteAlmanac gets them. The checksum is only copied here; read_Alm compares it.
ALMSTRCT Almanac_Message(const Body_Fields& f) {
    ALMSTRCT m{};
    m.prn = f.I16(0);
    m.health = f.I16(2);
    m.e = f.F32(4);
    m.toa = f.I32(8);
    m.i0 = f.F32(12);
    m.omegadot = f.F32(16);
    m.roota = f.F64(20);
    m.omega0 = f.F64(28);
    m.omega = f.F64(36);
    m.m0 = f.F64(44);
    m.af0 = f.F32(52);
    m.af1 = f.F32(56);
    m.alm_week = f.U16(60);
    m.msg_week = f.U16(62);
    m.msg_second = f.I32(64);
    m.checksum = f.U16(68);
    return m;
}

}  // namespace

// Returns false when the body is short or no ephemeris record can be had. A reply that fails a
// check is reported and returns true. The receiver week is touched only after the checksum and the
// time range have passed.
bool Ashtech::read_Eph(Byte_Server& source) {
    unsigned char body[LEN_EPH_SUFFIX];
    if (source.GetNBytes(body, LEN_EPH_SUFFIX) < LEN_EPH_SUFFIX) return false;
    const Body_Fields f(body, sizeof body);

    // The number is sent counting from zero, so the largest one accepted, 36, becomes satellite
    // 37. The bound also limits the index into eph_time and eph_due below.
    const int sent_prn = f.U8(SNV_PRN);
    if (sent_prn > 36) {
        Report_At(__LINE__).Print_Out(3, 48, CST(202, sent_prn + 1, EPH_HEADER_STR));
        return true;
    }
    const uint16_t computed = f.Word_Sum(SNV_CHECKSUM);
    const uint16_t received = f.U16(SNV_CHECKSUM);
    if (computed != received) {
        Report_At(__LINE__).Print_Out(3, 43,
                                      CST(203, EPH_HEADER_STR, computed, received,
                                          static_cast<uint16_t>(computed - received)));
        return true;
    }
    const int sent_week = f.I16(0);
    int64_t eph_tow = f.I32(2);
    // The upper limit is 604800 + 86400, so a time up to one day past the end of the week is let
    // through.
    if (eph_tow < 0 || eph_tow > 691200) {
        if (sent_week == 0)
            Report_At(__LINE__).Print_Out(4, 48, CST(279));
        else
            Report_At(__LINE__).Print_Out(3, 48, CST(293, "tow", eph_tow, EPH_HEADER_STR));
        return true;
    }
    if (sent_week < 0) {
        Report_At(__LINE__).Print_Out(3, 48, CST(293, "week", sent_week, EPH_HEADER_STR));
        return true;
    }

    const int prn = sent_prn + 1;
    {
        // The file pointer is tested and used under the same lock. The record keeps the values as
        // sent, with only the byte order changed, and is written before the health and
        // eccentricity tests.
        Recording_Lock lock(recording_mutex);
        if (e_file) {
            unsigned char fields[SNV_RECORD_FIELDS];
            Little_Endian_Fields(body, fields);
            Write_GPS_E_Record(static_cast<unsigned char>(prn), fields, sizeof fields);
        }
    }

    int64_t week = Resolve_Week(static_cast<unsigned>(sent_week));
    const int64_t t = week * WEEK_SECONDS + eph_tow;
    const int health = f.I16(124);
    if (health != 0) {
        Report_At(__LINE__).Print_Out(3, 66, CST(291, prn, week, eph_tow, health, health));
    } else if (gps_week == 0 || week_from_reference) {
        // The receiver week, not yet learnt: the week that puts the
        // receiver's second of week nearest to the ephemeris time.
        const int receiver_tow = tow;
        // Adding half a week before the division rounds to the nearest week. An ephemeris at
        // second 10 of week 2301 with the receiver at second 604790 gives 2300, since the receiver
        // has not yet passed the turn.
        int64_t learnt = week;
        if (receiver_tow >= 0 && t - receiver_tow + 302400 >= 0)
            learnt = (t - receiver_tow + 302400) / WEEK_SECONDS;
        // Without a receiver second the ephemeris week is only a first choice. Its time is kept so
        // that read_Pos can settle the week at the first position; -1 means there is nothing to
        // settle.
        week_learnt_at = receiver_tow >= 0 ? -1 : t;
        gps_week = static_cast<uint16_t>(learnt);
        week_from_reference = false;
        Report_At(__LINE__).Print_Out(0, 0, CST(283, prn, week, eph_tow, gps_week.load()));
    } else if (tow >= 0) {
        // Both weeks are known here, so a difference of a day or more is only reported; the
        // ephemeris is still used.
        const int64_t receiver = int64_t{gps_week} * WEEK_SECONDS + tow;
        if (std::llabs(receiver - t) >= 86400)
            Report_At(__LINE__).Print_Out(3, 66, CST(286, prn, week, eph_tow));
    }

    const int32_t toe = f.I32(62);
    // An ephemeris sent shortly before the end of the week for the next one.
    if (toe <= 28800 && eph_tow > 576000) {
        // Week and second move together, so the instant stays the same: second 597600 of week 2300
        // becomes second -7200 of week 2301. The week then fits toe.
        week += 1;
        eph_tow -= WEEK_SECONDS;
    }
    const double e = f.F64(46);
    // Written as a negation so that a NaN is rejected too.
    if (!(e < 1.0)) {
        Report_At(__LINE__).Print_Out(3, 66, CST(206, prn, e));
        return true;
    }

    KeplerData* k = Eph_Server::Malloc_Eph();
    if (!k) return false;
    const double roota = f.F64(54);
    k->prn = prn;
    k->week = static_cast<int>(week);
    k->toe = toe;
    // Angles and their rates arrive in semicircles and are stored in radians; the correction terms
    // from cic to cus are stored as sent.
    k->omega0 = f.F64(90) * SEMICIRCLE;
    k->i0 = f.F64(106) * SEMICIRCLE;
    k->omega = f.F64(98) * SEMICIRCLE;
    k->a = roota * roota;
    k->e = e;
    k->m0 = f.F64(38) * SEMICIRCLE;
    k->omegadot = f.F32(114) * SEMICIRCLE;
    k->idot = f.F32(118) * SEMICIRCLE;
    k->deltan = f.F32(34) * SEMICIRCLE;
    k->cic = f.F32(66);
    k->crc = f.F32(70);
    k->cis = f.F32(74);
    k->crs = f.F32(78);
    k->cuc = f.F32(82);
    k->cus = f.F32(86);
    k->toc = f.I32(14);
    k->af0 = f.F32(26);
    k->af1 = f.F32(22);
    k->af2 = f.F32(18);
    k->reserved = 0;
    k->tgd = f.F32(6);
    k->accuracy = f.I16(122);
    k->health = health;
    k->iodc = f.I32(10);
    k->iode = f.I32(30);
    k->tow = static_cast<double>(eph_tow);
    // The sinks get the record before Send_Eph takes the pointer, and k is not used after that.
    For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Gps_Ephemeris(*k); });
    Eph_Server::Send_Eph(k);

    const unsigned key = static_cast<unsigned>(week * WEEK_SECONDS + toe);
    // Send_Obs asks for an ephemeris once eph_due has passed and then moves it on by about 15 s. A
    // repeat of the known ephemeris leaves that pause alone; a new one sets the request to 30 s
    // after its toe.
    if (key != eph_time[prn]) {
        eph_time[prn] = key;
        eph_due[prn] = key + 30;
    }
    return true;
}

bool Ashtech::read_Alm(Byte_Server& source) {
    unsigned char body[LEN_ALM_SUFFIX];
    if (source.GetNBytes(body, 2) < 2) return false;
    const Body_Fields f(body, sizeof body);
    const int sent_prn = f.I16(0);
    // A negative number would address a slot before the first.
    if (sent_prn < 0 || sent_prn >= 32) {
        Report_At(__LINE__).Print_Out(2, 48, CST(202, sent_prn + 1, ALM_HEADER_STR1));
        return true;
    }
    // The number is tested on the first two bytes alone, so the rest of the body is read only for
    // an acceptable one.
    if (source.GetNBytes(body + 2, LEN_ALM_SUFFIX - 2) < LEN_ALM_SUFFIX - 2) return false;
    const ALMSTRCT m = Almanac_Message(f);

    const uint16_t computed = f.Word_Sum(68);
    if (computed != m.checksum) {
        Report_At(__LINE__).Print_Out(3, 43,
                                      CST(203, ALM_HEADER_STR1, computed, m.checksum,
                                          static_cast<uint16_t>(computed - m.checksum)));
        return true;
    }
    // The receiver time stamps the record and sets the next request, so both its week and its
    // second must be known.
    if (gps_week == 0 || tow < 0) {
        Report_At(__LINE__).Print_Out(2, 55, CST(239, CST(513)));
        return true;
    }

    // The message week is taken as sent unless a week reference resolves it.
    const unsigned message_week = week_reference >= 0 ? Resolve_Week(m.msg_week) : m.msg_week;
    const unsigned full_week = Full_Almanac_Week(message_week, m.alm_week);
    const int64_t message_time = int64_t{message_week} * WEEK_SECONDS + m.msg_second;
    const int64_t almanac_time = int64_t{full_week} * WEEK_SECONDS + m.toa;
    // Both times are full GPS seconds, so the comparison also holds across a turn of the week.
    if (std::llabs(message_time - almanac_time) > WEEK_SECONDS) {
        char text[64];
        std::snprintf(text, sizeof text, "Wrong week in Almanac G%02d", sent_prn + 1);
        Report_At(__LINE__).Print_Out(2, 38, CST::Plain(text));
        return false;
    }

    const int64_t receiver_time = int64_t{gps_week} * WEEK_SECONDS + tow;
    almanac* a = Alm_Server::Malloc_Alm();
    if (!a) return true;
    a->prn = static_cast<uint8_t>(sent_prn + 1);
    a->health = static_cast<uint8_t>(m.health & 0xFF);
    a->week = static_cast<uint16_t>(full_week);
    a->toa = static_cast<int32_t>(m.toa);
    a->e = m.e;
    a->i0 = m.i0 * SEMICIRCLE;
    a->roota = m.roota;
    // The clock terms are stored multiplied by 1e9, unlike those of the ephemeris.
    a->af0 = m.af0 * 1e9;
    a->af1 = m.af1 * 1e9;
    a->omega0 = m.omega0 * SEMICIRCLE;
    a->omega = m.omega * SEMICIRCLE;
    a->m0 = m.m0 * SEMICIRCLE;
    a->omegadot = m.omegadot * SEMICIRCLE;
    a->trecv = static_cast<int32_t>(receiver_time);
    Alm_Server::Send_Alm(a);
    WriteAlmanac(m);

    // One second after the next full hour: 7199 gives 7201, and 7200 gives 10801.
    alm_due = static_cast<unsigned>((receiver_time + 3600) / 3600 * 3600 + 1);
    return true;
}

bool Ashtech::read_UTC(Byte_Server& source) {
    unsigned char body[LEN_UTC_SUFFIX];
    if (source.GetNBytes(body, LEN_UTC_SUFFIX) < LEN_UTC_SUFFIX) return false;
    const Body_Fields f(body, sizeof body);

    // The uZ-12 sends this reply with a checksum that does not add up.
    if (model != 3 && rid_received) {
        // The model comes from read_RID, so until that reply has arrived the sum is not compared
        // at all.
        const uint16_t computed = f.Word_Sum(74);
        const uint16_t received = f.U16(74);
        if (computed != received) {
            Report_At(__LINE__).Print_Out(3, 43,
                                          CST(203, UTC_HEADER_STR, received, computed,
                                              static_cast<uint16_t>(received - computed)));
            return true;
        }
    }
    const unsigned wnt = Resolve_Week(f.U16(52));
    const unsigned wn_lsf = Resolve_Week(f.U16(56));

    const int receiver_tow = tow;
    const double reception =
        receiver_tow >= 0
            ? static_cast<double>(int64_t{gps_week} * WEEK_SECONDS + receiver_tow)
            : static_cast<double>(int64_t{Resolve_Week(f.U16(68))} * WEEK_SECONDS + f.U32(70));
    // The cast cuts to whole hours, which gives the next full hour: 7199 leads to 7200, and 7200
    // to 10800.
    utc_due = static_cast<unsigned>(static_cast<int64_t>(reception / 3600 + 1) * 3600);
    const int reception_time = static_cast<int>(static_cast<int64_t>(reception + 0.1));

    if (UTCT* u = UTC_Server::Malloc_UTC()) {
        // The body carries A1 at 32, ahead of A0 at 40.
        u->A0 = f.F64(40);
        u->A1 = f.F64(32);
        u->tot = f.U32(48);
        u->WNt = static_cast<int>(wnt);
        u->dtLS = f.U16(54);
        u->WN_LSF = static_cast<int>(wn_lsf);
        u->DN = f.U16(58);
        u->dtLSF = f.U16(60);
        u->time = reception_time;
        For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Utc(*u); });
        Send_UTC(u);
    } else {
        // Without a UTC record the ionosphere part of the reply is dropped as well.
        return true;
    }
    if (IONOT* io = IONO_Server::Malloc_IONO()) {
        for (int i = 0; i < 4; ++i) {
            io->alpha[i] = f.F32(4 * i);
            io->beta[i] = f.F32(16 + 4 * i);
        }
        io->time = reception_time;
        For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Ionosphere(*io); });
        IONO_Server::Send_IONO(io);
    }
    return true;
}
