/*
 * Collects GPS and GLONASS ephemerides in maps ordered by time and writes them out as RINEX
 * navigation files, one period at a time. Finish selects the entries valid in the period's span,
 * turns each into its text record, puts Header in front and hands the result to Write, then drops
 * the entries that have run out. Version 2 and separate 3.04 output give a file per system that
 * has records, mixed 3.04 output a single one. The ionosphere, UTC and options members are read
 * when a header is built, so the values set last before Finish are the ones that appear.
 */
#include "rinex/nav_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/replaceable_file.h"
#include "rinex/calendar.h"
#include "rinex/file_names.h"
#include "rinex/fixed_fields.h"
#include "rinex/header_lines.h"

namespace rinex {

namespace {

// User range accuracy in metres of the broadcast index.
double Accuracy_Metres(int index) {
    static const double URA[] = {2.4,  3.4,   4.85,  6.85,  9.65,   13.65,  24.0,  48.0,
                                 96.0, 192.0, 384.0, 768.0, 1536.0, 3072.0, 6144.0};
    // Indices outside the table take its nearest end: below 0 gives 2.4 m, 15 and above 6144 m.
    if (index < 0) return URA[0];
    if (index >= 15) return 6144.0;
    return URA[index];
}

// The remainder in 0 to b - 1 for positive b, where % alone keeps the sign of a: -10 with a day of
// 86400 s gives 86390.
int64_t Floor_Mod(int64_t a, int64_t b) {
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

void Nav_Files::Add(const KeplerData& k) {
    if (k.prn < 1 || k.prn > 32) return;
    const double epoch = k.week * 604800.0 + k.toc;
    // emplace keeps the entry already there, so a repeated broadcast of the same ephemeris is
    // stored once. The epoch leads the key and so sets the order of the records in the file; a
    // different toe or iode at the same epoch makes a record of its own.
    gps_.emplace(Gps_Key{epoch, k.prn, k.toe, k.iode}, k);
}

void Nav_Files::Add(const GlonassEph& g) {
    if (g.slot < 1 || g.slot > 32) return;
    glonass_.emplace(Glonass_Key{g.tref, g.slot}, g);
    // Unlike the emplace above, this overwrites: the slot shows the channel received last, even
    // when the ephemeris was a repeat. Finish does not remove channels, so they outlast their
    // ephemerides.
    channels_[g.slot] = g.k;
}

std::string Nav_Files::Header(char system) const {
    const bool v2 = options_.version == 2;
    std::string out;
    Line_Fields version;
    // The version takes 9 + 11 = 20 columns, and the type fields after it fill the other 40.
    version.Fixed(v2 ? 2.11 : 3.04, 9, 2).Blanks(11);
    if (v2)
        version.Text(system == 'R' ? "G: GLONASS NAV DATA" : "N: GPS NAV DATA", 40);
    else
        version.Text("N: GNSS NAV DATA", 20)
            .Text(system == 'M'   ? "M: MIXED"
                  : system == 'R' ? "R: GLONASS"
                                  : "G: GPS",
                  20);
    Header_Line(out, version.Get(), "RINEX VERSION / TYPE");
    Program_Line(out, options_.program, options_.run_by, options_.created);
    // A GLONASS file carries neither the ionosphere nor the UTC polynomial, only the leap seconds;
    // a mixed file counts as GPS here.
    const bool gps = system != 'R';
    if (gps && has_ion_) {
        for (int part = 0; part < 2; ++part) {
            // One line for alpha and one for beta. Version 2 tells them apart by the label, 3.04
            // by GPSA or GPSB in front under one common label.
            const double* v = part == 0 ? ion_.alpha : ion_.beta;
            Line_Fields f;
            if (v2)
                f.Blanks(2);
            else
                f.Text(part == 0 ? "GPSA" : "GPSB", 4).Blanks(1);
            for (int i = 0; i < 4; ++i) f.Exponent(v[i], 12, 4);
            Header_Line(out, f.Get(),
                        v2 ? (part == 0 ? "ION ALPHA" : "ION BETA") : "IONOSPHERIC CORR");
        }
    }
    if (gps && has_utc_) {
        // The two versions order the values alike but differ in widths: 3.04 puts GPUT first and
        // shortens A0 and A1 to 10 and 9 decimals.
        if (v2)
            Header_Line(out,
                        Line_Fields()
                            .Blanks(3)
                            .Exponent(utc_.A0, 19, 12)
                            .Exponent(utc_.A1, 19, 12)
                            .Int(std::llround(utc_.tot), 9)
                            .Int(utc_.WNt, 9)
                            .Get(),
                        "DELTA-UTC: A0,A1,T,W");
        else
            Header_Line(out,
                        Line_Fields()
                            .Text("GPUT", 4)
                            .Blanks(1)
                            .Exponent(utc_.A0, 17, 10)
                            .Exponent(utc_.A1, 16, 9)
                            .Int(std::llround(utc_.tot), 7)
                            .Int(utc_.WNt, 5)
                            .Get(),
                        "TIME SYSTEM CORR");
    }
    if (has_utc_) Header_Line(out, Line_Fields().Int(utc_.dtLS, 6).Get(), "LEAP SECONDS");
    Header_Line(out, "", "END OF HEADER");
    return out;
}

namespace {

// The first line's satellite and epoch; seconds as F5.1 (2.11) or I2.2 (3.04).
void Record_Start(std::string& out, int version, char system, int number, int64_t gps_seconds) {
    // Leaves the line open, 22 columns long in version 2 and 23 in 3.04; the three clock values
    // that Values appends bring it to 79 or 80 and end it.
    const Civil_Time t = Civil_Of(gps_seconds);
    Line_Fields f;
    if (version == 2) {
        f.Int(number, 2).Blanks(1);
        char yy[2];
        // Int_Zero writes exactly two characters and no terminator, so the array is passed on as a
        // view with its length. 2005 gives "05".
        fields::Int_Zero(yy, t.year % 100, 2);
        f.Text(std::string_view(yy, 2), 2);
        for (int v : {t.month, t.day, t.hour, t.minute}) f.Blanks(1).Int(v, 2);
        f.Fixed(t.second, 5, 1);
    } else {
        char id[2];
        fields::Int_Zero(id, number, 2);
        f.Text(std::string(1, system), 1).Text(std::string_view(id, 2), 2).Blanks(1);
        char year[4];
        fields::Int_Zero(year, t.year, 4);
        f.Text(std::string_view(year, 4), 4);
        for (int v : {t.month, t.day, t.hour, t.minute, static_cast<int>(t.second)}) {
            char two[2];
            fields::Int_Zero(two, v, 2);
            f.Blanks(1).Text(std::string_view(two, 2), 2);
        }
    }
    out += f.Get();
}

void Values(std::string& out, std::initializer_list<double> values) {
    Line_Fields f;
    // D19.12 leaves a blank before a positive number and none before a negative one, so
    // neighbouring values may touch; readers go by columns.
    for (double v : values) f.Exponent(v, 19, 12);
    out += f.Get();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
}

void Orbit(std::string& out, int version, std::initializer_list<double> values) {
    // The indent brings a full line of four values to the same 79 or 80 columns as the first line.
    out.append(version == 2 ? 3 : 4, ' ');
    Values(out, values);
}

}  // namespace

std::string Nav_Files::Gps_Record(const KeplerData& k) const {
    const int v = options_.version;
    std::string out;
    // The record is stamped with the clock epoch toc, while toe, which decides validity in Finish,
    // goes in the third orbit line. The week is widened first so that the product is made in 64
    // bits.
    Record_Start(out, v, 'G', k.prn,
                 static_cast<int64_t>(k.week) * WEEK_SECONDS + std::llround(k.toc));
    Values(out, {k.af0, k.af1, k.af2});
    Orbit(out, v, {static_cast<double>(k.iode), k.crs, k.deltan, k.m0});
    // RINEX holds the square root of the semi-major axis, not the axis itself.
    Orbit(out, v, {k.cuc, k.e, k.cus, std::sqrt(k.a)});
    Orbit(out, v, {k.toe, k.cic, k.omega0, k.cis});
    Orbit(out, v, {k.i0, k.crc, k.omega, k.omegadot});
    // The order of values is fixed by the format; the zeros hold the places around the week so
    // that it stays third.
    Orbit(out, v, {k.idot, 0.0, static_cast<double>(k.week), 0.0});
    Orbit(out, v,
          {Accuracy_Metres(k.accuracy), static_cast<double>(k.health), k.tgd,
           static_cast<double>(k.iodc)});
    Orbit(out, v, {k.tow, 0.0});
    return out;
}

std::string Nav_Files::Glonass_Record(const GlonassEph& g) const {
    const int v = options_.version;
    std::string out;
    // GLONASS ephemerides are stamped in UTC.
    const int64_t utc_reference = static_cast<int64_t>(g.tref) - g.leap;
    const int64_t utc_frame = static_cast<int64_t>(g.trecv) - g.leap;
    // The leap seconds come off before the remainder is taken, since they can move the time into
    // the day or week before. With leap 18, trecv 604810 becomes 604792: second 86392 of the day
    // in version 2, 604792 of the week in 3.04.
    const int64_t frame_time = Floor_Mod(utc_frame, v == 2 ? DAY_SECONDS : WEEK_SECONDS);
    Record_Start(out, v, 'R', g.slot, utc_reference);
    // The first clock term goes out with its sign turned, the second as it is.
    Values(out, {-static_cast<double>(g.clock1), static_cast<double>(g.clock2),
                 static_cast<double>(frame_time)});
    // One line per axis with position, velocity and acceleration, scaled by 1e-3 from metres to
    // the kilometres of RINEX. The frequency number is the fourth value of the second line.
    Orbit(out, v, {g.x * 1e-3, g.vx * 1e-3, g.ax * 1e-3, 0.0});
    Orbit(out, v, {g.y * 1e-3, g.vy * 1e-3, g.ay * 1e-3, static_cast<double>(g.k)});
    Orbit(out, v, {g.z * 1e-3, g.vz * 1e-3, g.az * 1e-3, 0.0});
    return out;
}

bool Nav_Files::Write(const std::string& path, const std::string& text, std::string& error) const {
    // A temporary name of its own, so that two runs at once never share it.
    std::string part;
    std::FILE* f = platform::Create_Beside(path, part);
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closed even after a short write. fclose flushes what is still buffered, so a full disk may
    // show only here, and its result must be known before the file takes its final name.
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && !platform::Replace_With(part, path)) ok = false;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        // Clears away the temporary file after a failure; an empty name means there is none to
        // remove.
        if (!part.empty()) std::remove(part.c_str());
    }
    return ok;
}

namespace {

double Reference_Time(const KeplerData& k) {
    return k.week * 604800.0 + k.toe;
}

bool Overlaps(double reference, double validity, double first, double last) {
    // Both ends count: a GPS reference of 100000 covers 92800 to 107200, and a span that starts at
    // 107200 still takes it.
    return reference + validity >= first && reference - validity <= last;
}

}  // namespace

bool Nav_Files::Finish(int64_t period_start, double first, double last,
                       std::vector<std::string>& written, std::string& error) {
    // Pointers into the maps, which stay valid because nothing is inserted or erased until the
    // records have been made into text.
    std::vector<const KeplerData*> gps;
    std::vector<const GlonassEph*> glonass;
    for (const auto& [key, k] : gps_)
        if (Overlaps(Reference_Time(k), GPS_VALIDITY_S, first, last)) gps.push_back(&k);
    for (const auto& [key, g] : glonass_)
        if (Overlaps(g.tref, GLONASS_VALIDITY_S, first, last)) glonass.push_back(&g);
    bool ok = true;
    // With no valid ephemeris no file is made, not even a bare header, and the call still
    // succeeds.
    if (!gps.empty() || !glonass.empty()) {
        const bool v2 = options_.version == 2;
        // Mixed files exist only in 3.04; version 2 output is split by system whatever the nav
        // option says.
        const bool mixed = !v2 && options_.nav == Nav_Mode::Mixed;
        const std::string site = Site_Of_Name(options_.header.site);
        auto path_of = [&](char type, const char* content) {
            const std::string name =
                v2 ? Short_Name(site, period_start, options_.period_hours, type, options_.session)
                   : Long_Name(site, options_.country, period_start, options_.period_hours, 0.0,
                               content, options_.session);
            return (std::filesystem::path(options_.directory) / name).string();
        };
        auto emit = [&](const std::string& path, const std::string& text) {
            // After a failure the remaining files are skipped, so error keeps the first message
            // and written lists only files that are complete.
            if (!ok) return;
            ok = Write(path, text, error);
            if (ok) written.push_back(path);
        };
        if (mixed) {
            // Mixed files go in time order across both systems.
            std::multimap<int64_t, std::string> records;
            for (const KeplerData* k : gps)
                records.emplace(static_cast<int64_t>(k->week * 604800.0 + k->toc), Gps_Record(*k));
            for (const GlonassEph* g : glonass)
                records.emplace(static_cast<int64_t>(g->tref), Glonass_Record(*g));
            std::string text = Header('M');
            for (const auto& [time, record] : records) text += record;
            emit(path_of('n', "MN"), text);
        } else {
            std::string gps_text, glonass_text;
            for (const KeplerData* k : gps) gps_text += Gps_Record(*k);
            for (const GlonassEph* g : glonass) glonass_text += Glonass_Record(*g);
            if (!gps.empty()) emit(path_of('n', "GN"), Header('G') + gps_text);
            if (!glonass.empty()) emit(path_of('g', "RN"), Header('R') + glonass_text);
        }
    }
    // Later files start no earlier than this one: what ended before it is
    // of no use to them.
    std::erase_if(gps_, [&](const auto& entry) {
        return Reference_Time(entry.second) + GPS_VALIDITY_S < first;
    });
    std::erase_if(glonass_, [&](const auto& entry) {
        return entry.second.tref + GLONASS_VALIDITY_S < first;
    });
    return ok;
}

}  // namespace rinex
