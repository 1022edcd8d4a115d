// The daily almanac files: one fixed slot per satellite, GPS slots 1 to 32
// first, then (GG24) GLONASS slots 1 to 24; values most significant byte
// first.
#include <cstdio>
#include <cstdlib>

#include "decode/ashtech/ashtech.h"
#include "decode/ashtech/little_endian_io.h"

namespace {

// Saves each received almanac into a per-day file by overwriting that satellite's slot in place.
// Both WriteAlmanac overloads take the recording lock, check the satellite number, get an open
// file from Open_Almanac_File, and pass Write_Record an offset and a lambda that writes the fields
// in order. Open_Almanac_File derives the name from the receiver time and falls back to
// CreateAFile when the file can't be opened for update. The open handle passes along this chain,
// and Write_Record ends it.
constexpr long GPS_RECORD = 70;
constexpr long GLONASS_RECORD = 40;
constexpr long GPS_SLOTS = 32;
constexpr long GLONASS_SLOTS = 24;
constexpr long GLONASS_START = GPS_SLOTS * GPS_RECORD;  // 2240

// Writes the record through fields(writer) at offset; the writer closes the
// file. False when any byte could not be written.
template <typename Fields>
bool Write_Record(std::FILE* file, long offset, Fields fields) {
    // Takes over an open file and closes it on this path too, so callers must not touch the handle
    // afterwards.
    if (std::fseek(file, offset, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    LittleEndianIO writer(file);
    const bool written = fields(writer);
    // Close stands first in the condition so that it runs even after a failed field, and its own
    // failure also fails the record.
    return writer.Close() && written;
}

}  // namespace

// Takes no lock itself: callers hold recording_mutex, which guards name_callback. Week 0 and a
// negative tow mean that the receiver time is still unknown.
std::FILE* Ashtech::Open_Almanac_File(char* name, size_t size) const {
    if (!name_callback || gps_week == 0 || tow < 0) return nullptr;
    const double receiver_time = static_cast<double>(gps_week) * 604800.0 + tow;
    int year = 0, day = 0;
    char* prefix = name_callback(receiver_time, year, day);
    if (!prefix) return nullptr;
    // The double modulo keeps the year at two digits even when negative: 2024 gives 24, -1 gives
    // 99. With day 5 of 2024 the name ends in ALM24.005.
    const int n =
        std::snprintf(name, size, "%sALM%2.2d.%3.3d", prefix, (year % 100 + 100) % 100, day);
    // The callback hands over ownership of the prefix, which must therefore come from malloc.
    std::free(prefix);
    // A name cut short would open some other file.
    std::FILE* file = nullptr;
    // n excludes the terminator, so n equal to size is already a cut name.
    if (n >= 0 && static_cast<size_t>(n) < size) {
        file = std::fopen(name, "r+b");
        if (!file) file = CreateAFile(name);
    }
    if (!file) Report_At(__LINE__).Print_Out(3, 9, CST(253, name));
    return file;
}

void Ashtech::WriteAlmanac(const ALMSTRCT& alm) const {
    Recording_Lock lock(recording_mutex);
    if (!name_callback) return;
    if (alm.prn < 0 || alm.prn >= GPS_SLOTS) {
        Report_At(__LINE__).Print_Out(3, 38, CST(259, alm.prn + 1));
        return;
    }
    char name[320];
    std::FILE* file = Open_Almanac_File(name, sizeof name);
    if (!file) return;
    // prn is zero-based: satellite 32 has prn 31 and starts at 2170. The fields fill the 70 bytes
    // exactly when a long goes out as four.
    const bool written = Write_Record(file, alm.prn * GPS_RECORD, [&](LittleEndianIO& w) {
        bool ok = w.write(alm.e) && w.write(alm.toa) && w.write(alm.i0) && w.write(alm.omegadot);
        ok = ok && w.write(alm.health) && w.write(alm.roota) && w.write(alm.omega0);
        ok = ok && w.write(alm.omega) && w.write(alm.m0) && w.write(alm.af0) && w.write(alm.af1);
        ok = ok && w.write(short{0}) && w.write(alm.alm_week) && w.write(alm.msg_week);
        return ok && w.write(alm.msg_second) && w.write(alm.checksum);
    });
    if (!written)
        Report_At(__LINE__).Print_Out(3, 15, CST(253, name));
    else
        Report_At(__LINE__).Print_Out(0, 0, CST(262, alm.prn + 1, name));
}

void Ashtech::WriteAlmanac(const GLOALM_STRCT& alm) const {
    Recording_Lock lock(recording_mutex);
    if (!name_callback || alm.slot < 1 || alm.slot > GLONASS_SLOTS) return;
    char name[320];
    std::FILE* file = Open_Almanac_File(name, sizeof name);
    if (!file) return;
    // Slots count from 1 here: slot 1 starts at 2240, slot 24 at 3160. Neither slot nor checksum
    // is stored.
    const long offset = GLONASS_START + (alm.slot - 1) * GLONASS_RECORD;
    const bool written = Write_Record(file, offset, [&](LittleEndianIO& w) {
        bool ok = w.write(alm.channel) && w.write(alm.health) && w.write(alm.e);
        ok = ok && w.write(alm.day) && w.write(alm.delta_i) && w.write(alm.lambda);
        ok = ok && w.write(alm.t_lambda) && w.write(alm.omega) && w.write(alm.delta_t);
        return ok && w.write(alm.unused) && w.write(alm.clock);
    });
    if (!written)
        Report_At(__LINE__).Print_Out(3, 15, CST(253, name));
    else
        Report_At(__LINE__).Print_Out(0, 0, CST(274, alm.slot - 1, name));
}

std::FILE* Ashtech::CreateAFile(const char* name) const {
    std::FILE* file = std::fopen(name, "wb");
    if (!file) {
        Report_At(__LINE__).Print_Out(3, 9, CST(253, name));
        return nullptr;
    }
    Report_At(__LINE__).Print_Out(0, 0, CST(260, name));

    // Pre-sized by writing the last slot.
    long last = 0, size = 0;
    // The last slot ends the file at 2170 + 70 = 2240 bytes, or for the GG24 at 3160 + 40 = 3200.
    switch (decoder_number) {
        case DN_SCA12:
        case DN_Z12:
        case DN_NDV2200:
            last = GLONASS_START - GPS_RECORD;
            size = GPS_RECORD;
            break;
        case DN_GG24:
            last = GLONASS_START + (GLONASS_SLOTS - 1) * GLONASS_RECORD;
            size = GLONASS_RECORD;
            break;
        default:
            std::fclose(file);
            return nullptr;
    }
    const unsigned char zeros[GPS_RECORD] = {};
    // The flush brings out a write error, such as a full disk, while the file can still be
    // discarded.
    if (std::fseek(file, last, SEEK_SET) != 0 ||
        std::fwrite(zeros, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size) ||
        std::fflush(file) != 0) {
        Report_At(__LINE__).Print_Out(3, 15, CST(253, name));
        std::fclose(file);
        // A partly sized file left behind would be opened for update next time as if it were
        // complete.
        std::remove(name);
        return nullptr;
    }
    return file;
}
