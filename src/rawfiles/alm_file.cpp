/*
 * Decodes an almanac file already held in memory into one list per satellite system.
 * Read_Almanac_File steps through both areas at fixed offsets, passes over slots that All_Zero
 * finds empty and has the others decoded field by field. The satellite number is not stored in a
 * slot but follows from its place, so an empty slot must still be counted.
 */
#include "rawfiles/alm_file.h"

#include "rawfiles/le_fields.h"
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

bool All_Zero(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Needs a whole slot of 70 bytes at p. Bytes 58 to 59 and 68 to 69 are not read.
nav_messages::Sal Gps_Slot(const unsigned char* p, int prn) {
    nav_messages::Sal m;
    m.prn = prn;
    m.e = Be<float>(p + 0);
    m.toa = Be<int32_t>(p + 4);
    m.i0 = Be<float>(p + 8);
    m.omegadot = Be<float>(p + 12);
    m.health = Be<int16_t>(p + 16);
    m.roota = Be<double>(p + 18);
    m.omega0 = Be<double>(p + 26);
    m.omega = Be<double>(p + 34);
    m.m0 = Be<double>(p + 42);
    m.af0 = Be<float>(p + 50);
    m.af1 = Be<float>(p + 54);
    m.alm_week = Be<uint16_t>(p + 60);
    m.msg_week = Be<uint16_t>(p + 62);
    m.msg_second = Be<int32_t>(p + 64);
    return m;
}

// Needs 40 bytes at p, which the fields fill completely.
nav_messages::Sag Glonass_Slot(const unsigned char* p, int slot) {
    nav_messages::Sag m;
    m.slot = slot;
    m.channel = Be<int16_t>(p + 0);
    m.health = Be<int16_t>(p + 2);
    m.e = Be<float>(p + 4);
    m.day = Be<int32_t>(p + 8);
    m.delta_i = Be<float>(p + 12);
    m.lambda = Be<float>(p + 16);
    m.t_lambda = Be<float>(p + 20);
    m.omega = Be<float>(p + 24);
    m.delta_t = Be<float>(p + 28);
    m.unused = Be<float>(p + 32);
    m.clock = Be<float>(p + 36);
    return m;
}

}  // namespace

Almanac_File Read_Almanac_File(const std::string& name, const unsigned char* data, size_t size) {
    Almanac_File file;
    // An odd size, neither 2240 nor 3200, only brings a warning; the whole slots that fit are
    // still read.
    if (size != ALM_GPS_SIZE && size != ALM_GLONASS_SIZE)
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(ALM_ODD_SIZE, name, size));
    for (int prn = 1; prn <= 32; ++prn) {
        const size_t at = (prn - 1) * ALM_GPS_SLOT;
        // Stops at the first slot that does not fit: with 100 bytes, slot 1 is read and slot 2,
        // which would end at 140, is not.
        if (at + ALM_GPS_SLOT > size) break;
        if (!All_Zero(data + at, ALM_GPS_SLOT)) file.gps.push_back(Gps_Slot(data + at, prn));
    }
    for (int slot = 1; slot <= 24; ++slot) {
        // The second area begins at 2240 however many GPS slots were empty. A file of just that
        // size ends the loop at slot 1.
        const size_t at = ALM_GPS_SIZE + (slot - 1) * ALM_GLONASS_SLOT;
        if (at + ALM_GLONASS_SLOT > size) break;
        if (!All_Zero(data + at, ALM_GLONASS_SLOT))
            file.glonass.push_back(Glonass_Slot(data + at, slot));
    }
    return file;
}

}  // namespace rawfiles
