/*
 * Cuts an E file held in memory into fixed-size records, sorts them into GPS or GLONASS by tests
 * on their own bytes, and turns a kept record into the message structure of its kind. Read_E_File
 * copies the bytes unchanged and sets kind and offset; fields are decoded only when a converter is
 * called. The converters do not look at kind, so the caller must choose the one that fits, as the
 * same bytes mean different fields in the two layouts. Records that pass neither test are reported
 * and left out.
 */
#include "rawfiles/e_file.h"

#include <cmath>
#include <cstring>

#include "rawfiles/le_fields.h"
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

constexpr double FIRST_CHANNEL_HZ = 1602000000.0;
constexpr double CHANNEL_STEP_HZ = 562500.0;

// The E record's GLONASS layout.
enum Glonass_Offset : size_t {
    // Byte offsets from the start of the record. The distance to the next offset is the room a
    // field has: TB has 8 bytes (15 to 22), CLOCK_2 has 4.
    SLOT = 0,
    WEEK = 1,
    SECOND = 3,
    WORD_2 = 7,
    WORD_1 = 11,
    TB = 15,
    CLOCK_2 = 23,
    CLOCK_1 = 27,
    TERM_3 = 31,
    POSITION = 39,
    VELOCITY = 63,
    ACCELERATION = 87,
    FREQUENCY = 111,
    K = 119,
    BYTE_1 = 120,
    // Despite their names, BYTE_3 and BYTE_2 are read as signed 16-bit values; only BYTE_1 is a
    // single byte.
    BYTE_3 = 121,
    BYTE_2 = 123,
    TAIL = 125,
};

// The value v that the recorder multiplied by 1000 to give stored: the
// quotient, or its neighbour when rounding moved it.
double Undo_Times_1000(double stored) {
    double v = stored / 1000.0;
    // NaN never compares equal, so it leaves through the isfinite test instead of going on to the
    // neighbour search.
    if (v * 1000.0 == stored || !std::isfinite(v)) return v;
    for (double candidate : {std::nextafter(v, -INFINITY), std::nextafter(v, INFINITY)})
        if (candidate * 1000.0 == stored) return candidate;
    // Neither neighbour gives stored back, so the value was no exact product and the plain
    // quotient is the best answer.
    return v;
}

bool Glonass_Tail(const unsigned char* r) {
    return r[TAIL] == 1 && r[TAIL + 1] == 0 && r[TAIL + 2] == 0 && r[TAIL + 3] == 0;
}

// tb as the recorder stores it: a 32-bit count of seconds made double.
bool Whole_Int32(double v) {
    // NaN fails the comparisons and gives false. A true result also means that a cast to int32_t
    // is defined.
    return v >= -2147483648.0 && v <= 2147483647.0 && v == std::floor(v);
}

// The exact comparison of doubles works because the base and every multiple of the step are whole
// numbers that a double holds exactly. The channel byte is signed: 0xFF is k = -1 and requires
// 1601437500 Hz.
bool Plausible_Glonass(const unsigned char* r) {
    if (r[SLOT] < 33 || r[SLOT] > 56 || !Glonass_Tail(r)) return false;
    if (!Whole_Int32(Le<double>(r + TB))) return false;
    const int k = static_cast<int8_t>(r[K]);
    return Le<double>(r + FREQUENCY) == FIRST_CHANNEL_HZ + k * CHANNEL_STEP_HZ;
}

// Tests only the satellite number, the eccentricity (0 up to but not including 1) and the root of
// the semi-major axis. Random bytes seldom pass the two range tests on doubles.
bool Plausible_Gps(const unsigned char* r) {
    if (r[0] < 1 || r[0] > 37) return false;
    const unsigned char* f = r + 1;  // the SNV fields
    const double e = Le<double>(f + 46);
    const double roota = Le<double>(f + 54);
    return std::isfinite(e) && e >= 0.0 && e < 1.0 && std::isfinite(roota) && roota >= 0.0 &&
           roota < 10000.0;
}

}  // namespace

// Offsets count from the byte after the satellite number. The last field, two bytes at 126, ends
// exactly at the end of the 129-byte record, so no read leaves the array.
nav_messages::Snv Gps_Message_Of(const E_Record& r) {
    const unsigned char* f = r.bytes + 1;
    nav_messages::Snv m;
    m.prn = r.bytes[0];
    m.week = Le<int16_t>(f + 0);
    m.tow = Le<int32_t>(f + 2);
    m.tgd = Le<float>(f + 6);
    m.iodc = Le<int32_t>(f + 10);
    m.toc = Le<int32_t>(f + 14);
    m.af2 = Le<float>(f + 18);
    m.af1 = Le<float>(f + 22);
    m.af0 = Le<float>(f + 26);
    m.iode = Le<int32_t>(f + 30);
    m.deltan = Le<float>(f + 34);
    m.m0 = Le<double>(f + 38);
    m.e = Le<double>(f + 46);
    m.roota = Le<double>(f + 54);
    m.toe = Le<int32_t>(f + 62);
    m.cic = Le<float>(f + 66);
    m.crc = Le<float>(f + 70);
    m.cis = Le<float>(f + 74);
    m.crs = Le<float>(f + 78);
    m.cuc = Le<float>(f + 82);
    m.cus = Le<float>(f + 86);
    m.omega0 = Le<double>(f + 90);
    m.omega = Le<double>(f + 98);
    m.i0 = Le<double>(f + 106);
    m.omegadot = Le<float>(f + 114);
    m.idot = Le<float>(f + 118);
    m.accuracy = Le<int16_t>(f + 122);
    m.health = Le<int16_t>(f + 124);
    m.fit = Le<int16_t>(f + 126);
    return m;
}

nav_messages::Sng Glonass_Message_Of(const E_Record& r) {
    const unsigned char* b = r.bytes;
    nav_messages::Sng m;
    // Stored 33 to 56 become slots 1 to 24.
    m.slot = b[SLOT] - 32;
    m.word2 = Le<int32_t>(b + WORD_2);
    m.word1 = Le<int32_t>(b + WORD_1);
    const double tb = Le<double>(b + TB);
    // Casting a double outside the int32_t range is undefined, so a record that did not pass
    // Plausible_Glonass gets 0 here.
    m.tb = Whole_Int32(tb) ? static_cast<int32_t>(tb) : 0;
    m.clock2 = Le<float>(b + CLOCK_2);
    m.clock1 = Le<float>(b + CLOCK_1);
    m.term3 = Le<double>(b + TERM_3);
    m.x = Undo_Times_1000(Le<double>(b + POSITION));
    m.y = Undo_Times_1000(Le<double>(b + POSITION + 8));
    m.z = Undo_Times_1000(Le<double>(b + POSITION + 16));
    // Single-precision values times 1000 are exact in double precision.
    m.vx = static_cast<float>(Le<double>(b + VELOCITY) / 1000.0);
    m.vy = static_cast<float>(Le<double>(b + VELOCITY + 8) / 1000.0);
    m.vz = static_cast<float>(Le<double>(b + VELOCITY + 16) / 1000.0);
    m.ax = static_cast<float>(Le<double>(b + ACCELERATION) / 1000.0);
    m.ay = static_cast<float>(Le<double>(b + ACCELERATION + 8) / 1000.0);
    m.az = static_cast<float>(Le<double>(b + ACCELERATION + 16) / 1000.0);
    m.k = static_cast<int8_t>(b[K]);
    m.byte1 = b[BYTE_1];
    m.byte3 = Le<int16_t>(b + BYTE_3);
    m.byte2 = Le<int16_t>(b + BYTE_2);
    return m;
}

Glonass_E_Time Glonass_Time_Of(const E_Record& r) {
    return {Le<uint16_t>(r.bytes + WEEK), Le<int32_t>(r.bytes + SECOND)};
}

std::vector<E_Record> Read_E_File(const std::string& name, const unsigned char* data, size_t size,
                                  bool glonass_receiver) {
    std::vector<E_Record> records;
    records.reserve(size / E_RECORD_SIZE);
    size_t at = 0;
    // at grows only when a whole record is left, so size - at cannot wrap below zero. With 300
    // bytes, records start at 0 and 129, and the loop ends at 258 with 42 bytes over.
    for (; size - at >= E_RECORD_SIZE; at += E_RECORD_SIZE) {
        E_Record r;
        std::memcpy(r.bytes, data + at, E_RECORD_SIZE);
        r.offset = at;
        // GLONASS is tried first because its test is the stricter one: first bytes 33 to 37 are
        // valid for both kinds. A record that fails it still gets the GPS test.
        if (glonass_receiver && Plausible_Glonass(r.bytes)) {
            r.kind = E_Record::Kind::Glonass;
        } else if (Plausible_Gps(r.bytes)) {
            r.kind = E_Record::Kind::Gps;
        } else {
            // Reading goes on at the next record boundary. The result can therefore hold fewer
            // records than the file, and offset, not the index, tells where one stood.
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(E_UNKNOWN_RECORD, name, at));
            continue;
        }
        records.push_back(r);
    }
    if (at < size)
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                      CST(E_CUT_SHORT, name, at, records.size()));
    return records;
}

}  // namespace rawfiles
