#include "rinex/obs_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#ifdef __linux__
#include <unistd.h>
#endif

#include "platform/replaceable_file.h"
#include "rinex/calendar.h"
#include "rinex/file_names.h"
#include "rinex/fixed_fields.h"
#include "rinex/header_lines.h"

namespace rinex {

namespace {

constexpr size_t FLUSH_AT = 1 << 20;
constexpr size_t EPOCH_RESERVE = 8192;  // more than any epoch of 24 satellites
constexpr double PHASE_WRAP = 1e9;
constexpr double TICKS = 1e7;  // epoch times to 0.1 microsecond

std::string System_Error(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

// The 16 characters of one observation: F14.3, loss of lock, strength.
char* Value(char* p, const observables::Signal& s, Quantity q, bool& wrapped) {
    double v = 0.0;
    int lli = 0, ssi = 0;
    bool has = false;
    switch (q) {
        case Quantity::Code:
            has = s.has_code;
            v = s.code_m;
            lli = s.code_lli;
            ssi = s.code_ssi;
            break;
        case Quantity::Phase:
            has = s.has_phase;
            v = s.phase_cycles;
            lli = s.lli;
            ssi = s.ssi;
            if (has && !fields::Fits_Fixed(v, 14, 3)) {
                v -= std::trunc(v / PHASE_WRAP) * PHASE_WRAP;
                wrapped = true;
            }
            break;
        case Quantity::Doppler:
            has = s.has_doppler;
            v = s.doppler_hz;
            break;
        case Quantity::Strength:
            has = s.has_snr;
            v = s.snr_dbhz;
            break;
    }
    if (!has || !s.present) return fields::Blanks(p, 16);
    p = fields::Fixed(p, v, 14, 3);
    *p++ = lli > 0 && lli <= 9 ? static_cast<char>('0' + lli) : ' ';
    *p++ = ssi > 0 && ssi <= 9 ? static_cast<char>('0' + ssi) : ' ';
    return p;
}

// Ends a line: trailing blanks go.
char* End_Line(char* line_start, char* p) {
    while (p > line_start && p[-1] == ' ') --p;
    *p++ = '\n';
    return p;
}

char* Satellite_Id(char* p, char system, int number) {
    *p++ = system;
    return fields::Int_Zero(p, number, 2);
}

void Split_Time(int week, double sow, int64_t& whole, double& fraction) {
    const long long ticks = std::llround(sow * TICKS);
    long long s = ticks / static_cast<long long>(TICKS);
    long long rest = ticks % static_cast<long long>(TICKS);
    if (rest < 0) {
        rest += static_cast<long long>(TICKS);
        --s;
    }
    whole = static_cast<int64_t>(week) * WEEK_SECONDS + s;
    fraction = rest / TICKS;
}

std::string Time_Line(int week, double sow) {
    int64_t whole;
    double fraction;
    Split_Time(week, sow, whole, fraction);
    const Civil_Time t = Civil_Of(whole);
    return Line_Fields()
        .Int(t.year, 6)
        .Int(t.month, 6)
        .Int(t.day, 6)
        .Int(t.hour, 6)
        .Int(t.minute, 6)
        .Fixed(t.second + fraction, 13, 7)
        .Blanks(5)
        .Text("GPS", 3)
        .Get();
}

// The receiver's name as the IGS receiver table spells it.
std::string Igs_Receiver_Name(const std::string& model) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Z-XVIII", "ASHTECH Z18"}, {"G2-XII", "ASHTECH GG24C"}, {"UZ-12", "ASHTECH UZ-12"}};
    for (const auto& [from, to] : NAMES)
        if (model == from) return to;
    return "ASHTECH " + model;
}

std::string Format_Clock_Time(double gps_seconds) {
    const Civil_Time t = Civil_Of(static_cast<int64_t>(std::floor(gps_seconds)));
    char text[32];
    char* p = fields::Int_Zero(text, t.year, 4);
    *p++ = '-';
    p = fields::Int_Zero(p, t.month, 2);
    *p++ = '-';
    p = fields::Int_Zero(p, t.day, 2);
    *p++ = ' ';
    p = fields::Int_Zero(p, t.hour, 2);
    *p++ = ':';
    p = fields::Int_Zero(p, t.minute, 2);
    *p++ = ':';
    p = fields::Int_Zero(p, static_cast<int>(t.second), 2);
    return std::string(text, p);
}

// Appends all of in to out: in the kernel where it can, else through a buffer.
bool Append_File(std::FILE* in, std::FILE* out) {
#ifdef __linux__
    if (std::fflush(out) != 0) return false;
    const int from = fileno(in), to = fileno(out);
    for (;;) {
        const ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n < 0) break;  // not supported here: the portable way, from where it stopped
    }
    if (lseek(from, 0, SEEK_CUR) < 0 || std::fseek(in, lseek(from, 0, SEEK_CUR), SEEK_SET) != 0 ||
        std::fseek(out, 0, SEEK_END) != 0)
        return false;
#endif
    std::vector<char> chunk(1 << 20);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
        if (std::fwrite(chunk.data(), 1, n, out) != n) return false;
    return !std::ferror(in);
}

}  // namespace

Obs_File::Obs_File(const Options& options, bool dual, int64_t period_start)
    : options_(options),
      dual_(dual),
      period_start_(period_start),
      types_2_(Types_2(dual, options.l1_from_p1)),
      types_g_(Types_3('G', dual)),
      types_r_(Types_3('R', dual)) {}

Obs_File::~Obs_File() {
    Abandon();
}

bool Obs_File::Open(std::string& error) {
    const std::string site = Site_Of_Name(options_.header.site);
    // A name of its own, so that two runs writing into one folder at once
    // never share it.
    const std::string body_beside =
        (std::filesystem::path(options_.directory) /
         (Short_Name(site, period_start_, options_.period_hours, 'o', options_.session) + "-" +
          std::to_string(options_.version) + ".body"))
            .string();
    body_ = platform::Create_Beside(body_beside, body_path_);
    if (!body_) {
        error = "cannot write " + System_Error(body_beside);
        body_path_.clear();
        return false;
    }
    opened_at_ = std::filesystem::file_time_type::clock::now();
    buffer_.resize(FLUSH_AT + EPOCH_RESERVE);
    return true;
}

void Obs_File::Abandon() {
    if (body_) {
        std::fclose(body_);
        body_ = nullptr;
    }
    if (!body_path_.empty()) {
        std::remove(body_path_.c_str());
        body_path_.clear();
    }
}

bool Obs_File::Flush(std::string& error) {
    if (!body_) return false;
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, body_) != used_) {
        error = "cannot write " +
                System_Error((std::filesystem::path(options_.directory) / Final_Name()).string());
        return false;
    }
    used_ = 0;
    return true;
}

char* Obs_File::Epoch_Time(char* p, int week, double sow) const {
    int64_t whole;
    double fraction;
    Split_Time(week, sow, whole, fraction);
    const Civil_Time t = Civil_Of(whole);
    if (options_.version == 2) {
        *p++ = ' ';
        p = fields::Int_Zero(p, t.year % 100, 2);
        for (int v : {t.month, t.day, t.hour, t.minute}) {
            *p++ = ' ';
            p = fields::Int(p, v, 2);
        }
    } else {
        *p++ = '>';
        *p++ = ' ';
        p = fields::Int_Zero(p, t.year, 4);
        for (int v : {t.month, t.day, t.hour, t.minute}) {
            *p++ = ' ';
            p = fields::Int_Zero(p, v, 2);
        }
    }
    return fields::Fixed(p, t.second + fraction, 11, 7);
}

char* Obs_File::Satellite(char* p, const observables::Satellite& sat) {
    if (options_.version == 2) {
        char* line = p;
        int n = 0;
        for (const Obs_Type& type : types_2_) {
            if (n == 5) {
                p = End_Line(line, p);
                line = p;
                n = 0;
            }
            p = Value(p, sat.signals[type.block], type.quantity, phase_wrapped_);
            ++n;
        }
        return End_Line(line, p);
    }
    char* line = p;
    p = Satellite_Id(p, sat.system, sat.number);
    for (const Obs_Type& type : sat.system == 'R' ? types_r_ : types_g_)
        p = Value(p, sat.signals[type.block], type.quantity, phase_wrapped_);
    return End_Line(line, p);
}

bool Obs_File::Add(const observables::Epoch& e, std::string& error) {
    if (!body_) return false;
    // Satellites in a steady order: GPS, then GLONASS, by number.
    int order[24];
    const int count = static_cast<int>(std::min<size_t>(e.satellites.size(), 24));
    for (int i = 0; i < count; ++i) order[i] = i;
    std::sort(order, order + count, [&](int a, int b) {
        const auto& x = e.satellites[a];
        const auto& y = e.satellites[b];
        return x.system != y.system ? x.system < y.system : x.number < y.number;
    });

    char* const start = buffer_.data() + used_;
    char* p = Epoch_Time(start, e.week, e.seconds_of_week);
    p = fields::Blanks(p, 2);
    *p++ = '0';
    p = fields::Int(p, count, 3);
    if (options_.version == 2) {
        char* line = start;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && i % 12 == 0) {
                if (i == 12) {
                    p = fields::Fixed(p, e.clock_offset_s, 12, 9);
                }
                p = End_Line(line, p);
                line = p;
                p = fields::Blanks(p, 32);
            }
            const auto& sat = e.satellites[order[i]];
            p = Satellite_Id(p, sat.system, sat.number);
        }
        if (count <= 12) {
            p = fields::Blanks(p, 3 * (12 - count));
            p = fields::Fixed(p, e.clock_offset_s, 12, 9);
        }
        p = End_Line(line, p);
    } else {
        p = fields::Blanks(p, 6);
        p = fields::Fixed(p, e.clock_offset_s, 15, 12);
        p = End_Line(start, p);
    }
    for (int i = 0; i < count; ++i) {
        const auto& sat = e.satellites[order[i]];
        p = Satellite(p, sat);
        if (sat.system == 'R')
            has_glonass_ = true;
        else
            has_gps_ = true;
    }
    used_ = static_cast<size_t>(p - buffer_.data());

    if (epochs_ == 0) {
        first_week_ = e.week;
        first_sow_ = e.seconds_of_week;
    } else {
        const double step = e.receiver_seconds - last_receiver_s_;
        if (step > 0.0 && (interval_s_ == 0.0 || step < interval_s_)) interval_s_ = step;
    }
    last_week_ = e.week;
    last_sow_ = e.seconds_of_week;
    last_receiver_s_ = e.receiver_seconds;
    ++epochs_;
    if (e.x != 0.0 || e.y != 0.0 || e.z != 0.0) {
        sum_x_ += e.x;
        sum_y_ += e.y;
        sum_z_ += e.z;
        ++positions_;
    }
    return used_ < FLUSH_AT || Flush(error);
}

bool Obs_File::New_Site(const observables::Epoch& e, const std::string& marker,
                        std::string& error) {
    if (!body_) return false;
    char* const start = buffer_.data() + used_;
    char* p = Epoch_Time(start, e.week, e.seconds_of_week);
    p = fields::Blanks(p, 2);
    *p++ = '3';
    p = fields::Int(p, 1, 3);
    p = End_Line(start, p);
    std::string line;
    Header_Line(line, marker, "MARKER NAME");
    std::memcpy(p, line.data(), line.size());
    p += line.size();
    used_ = static_cast<size_t>(p - buffer_.data());
    return used_ < FLUSH_AT || Flush(error);
}

std::string Obs_File::Final_Name() const {
    const std::string site = Site_Of_Name(options_.header.site);
    if (options_.version == 2)
        return Short_Name(site, period_start_, options_.period_hours, 'o', options_.session);
    const char* content = has_glonass_ && has_gps_ ? "MO" : has_glonass_ ? "RO" : "GO";
    return Long_Name(site, options_.country, period_start_, options_.period_hours, interval_s_,
                     content, options_.session);
}

std::string Obs_File::Header(const Obs_Header_Context& c) const {
    const Header_Info& h = options_.header;
    const bool v2 = options_.version == 2;
    const char system = has_gps_ && has_glonass_ ? 'M' : has_glonass_ ? 'R' : 'G';
    std::string out;
    {
        Line_Fields f;
        f.Fixed(v2 ? 2.11 : 3.04, 9, 2).Blanks(11).Text("OBSERVATION DATA", 20);
        const char* name = system == 'M'   ? (v2 ? "M (MIXED)" : "M: Mixed")
                           : system == 'R' ? (v2 ? "R (GLONASS)" : "R: GLONASS")
                                           : (v2 ? "G (GPS)" : "G: GPS");
        f.Text(name, 20);
        Header_Line(out, f.Get(), "RINEX VERSION / TYPE");
    }
    Program_Line(out, options_.program, options_.run_by, options_.created);
    Header_Line(out,
                options_.observables.code == observables::Code_Mode::Smoothed
                    ? "CODES: RAW RANGE MINUS THE RECEIVER'S SMOOTHING CORRECTION"
                    : "CODES: RAW RANGES, NOT SMOOTHED",
                "COMMENT");
    Header_Line(out,
                options_.observables.clock == observables::Clock_Mode::Repair
                    ? "CLOCK: 1-MS STEPS OF THE RECEIVER CLOCK REMOVED"
                    : "CLOCK: RECEIVER CLOCK AS SENT, 1-MS STEPS KEPT",
                "COMMENT");
    if (v2 && dual_)
        Header_Line(
            out,
            options_.l1_from_p1 ? "L1, D1, S1 FROM THE P1 BLOCK" : "L1, D1, S1 FROM THE C/A BLOCK",
            "COMMENT");
    if (phase_wrapped_)
        Header_Line(out, "PHASES BEYOND F14.3 LESS WHOLE MULTIPLES OF 10**9 CYCLES", "COMMENT");
    for (const auto& jump : c.clock_jumps)
        Header_Line(out,
                    "CLOCK JUMP " + Line_Fields().Fixed(jump.jump_s * 1e3, 12, 6).Get() +
                        " MS AT " + Format_Clock_Time(jump.gps_seconds) + " LEFT",
                    "COMMENT");
    for (const auto& comment : h.comments) Header_Line(out, comment, "COMMENT");
    Header_Line(out, c.marker, "MARKER NAME");
    if (!h.marker_number.empty()) Header_Line(out, h.marker_number, "MARKER NUMBER");
    Header_Line(out, Line_Fields().Text(h.observer, 20).Text(h.agency, 40).Get(),
                "OBSERVER / AGENCY");
    {
        std::string type = h.receiver_type, firmware = h.receiver_firmware;
        if (c.has_identity) {
            const std::string model(c.identity.model,
                                    strnlen(c.identity.model, sizeof c.identity.model));
            if (type.empty()) type = Igs_Receiver_Name(model);
            if (firmware.empty())
                firmware.assign(c.identity.firmware,
                                strnlen(c.identity.firmware, sizeof c.identity.firmware));
        }
        Header_Line(
            out, Line_Fields().Text(h.receiver_serial, 20).Text(type, 20).Text(firmware, 20).Get(),
            "REC # / TYPE / VERS");
    }
    Header_Line(out, Line_Fields().Text(h.antenna_serial, 20).Text(h.antenna_type, 20).Get(),
                "ANT # / TYPE");
    {
        double x = 0, y = 0, z = 0;
        if (h.position) {
            x = (*h.position)[0];
            y = (*h.position)[1];
            z = (*h.position)[2];
        } else if (positions_ > 0) {
            x = sum_x_ / positions_;
            y = sum_y_ / positions_;
            z = sum_z_ / positions_;
        }
        Header_Line(out, Line_Fields().Fixed(x, 14, 4).Fixed(y, 14, 4).Fixed(z, 14, 4).Get(),
                    "APPROX POSITION XYZ");
    }
    Header_Line(out,
                Line_Fields()
                    .Fixed(h.antenna_height, 14, 4)
                    .Fixed(h.antenna_east, 14, 4)
                    .Fixed(h.antenna_north, 14, 4)
                    .Get(),
                "ANTENNA: DELTA H/E/N");
    if (v2) {
        Header_Line(out, Line_Fields().Int(1, 6).Int(dual_ ? 1 : 0, 6).Get(),
                    "WAVELENGTH FACT L1/2");
        Line_Fields f;
        f.Int(static_cast<long long>(types_2_.size()), 6);
        for (const auto& t : types_2_) f.Blanks(4).Text(t.name, 2);
        Header_Line(out, f.Get(), "# / TYPES OF OBSERV");
    } else {
        for (char sys : {'G', 'R'}) {
            if ((sys == 'G' && !has_gps_ && has_glonass_) || (sys == 'R' && !has_glonass_))
                continue;
            const auto& types = sys == 'R' ? types_r_ : types_g_;
            Line_Fields f;
            f.Text(std::string(1, sys), 1).Blanks(2).Int(static_cast<long long>(types.size()), 3);
            for (const auto& t : types) f.Blanks(1).Text(t.name, 3);
            Header_Line(out, f.Get(), "SYS / # / OBS TYPES");
        }
        Header_Line(out, "DBHZ", "SIGNAL STRENGTH UNIT");
    }
    if (interval_s_ > 0.0)
        Header_Line(out, Line_Fields().Fixed(interval_s_, 10, 3).Get(), "INTERVAL");
    Header_Line(out, Time_Line(first_week_, first_sow_), "TIME OF FIRST OBS");
    Header_Line(out, Time_Line(last_week_, last_sow_), "TIME OF LAST OBS");
    if (!v2) {
        for (char sys : {'G', 'R'}) {
            if ((sys == 'G' && !has_gps_ && has_glonass_) || (sys == 'R' && !has_glonass_))
                continue;
            for (const auto& t : sys == 'R' ? types_r_ : types_g_)
                if (t.quantity == Quantity::Phase)
                    Header_Line(out,
                                Line_Fields()
                                    .Text(std::string(1, sys), 1)
                                    .Blanks(1)
                                    .Text(t.name, 3)
                                    .Blanks(1)
                                    .Fixed(0.0, 8, 5)
                                    .Get(),
                                "SYS / PHASE SHIFT");
        }
        if (has_glonass_) {
            const int n = static_cast<int>(c.glonass_channels.size());
            Line_Fields f;
            f.Int(n, 3).Blanks(1);
            int on_line = 0;
            for (const auto& [slot, channel] : c.glonass_channels) {
                if (on_line == 8) {
                    Header_Line(out, f.Get(), "GLONASS SLOT / FRQ #");
                    f = Line_Fields();
                    f.Blanks(4);
                    on_line = 0;
                }
                f.Text("R", 1);
                char id[3];
                fields::Int_Zero(id, slot, 2);
                f.Text(std::string_view(id, 2), 2).Blanks(1).Int(channel, 2).Blanks(1);
                ++on_line;
            }
            Header_Line(out, f.Get(), "GLONASS SLOT / FRQ #");
            Line_Fields biases;
            for (const char* code : {"C1C", "C1P", "C2C", "C2P"})
                biases.Blanks(1).Text(code, 3).Blanks(9);
            Header_Line(out, biases.Get(), "GLONASS COD/PHS/BIS");
        }
    }
    if (c.leap_seconds != 0)
        Header_Line(out, Line_Fields().Int(c.leap_seconds, 6).Get(), "LEAP SECONDS");
    Header_Line(out, "", "END OF HEADER");
    return out;
}

bool Obs_File::Finish(const Obs_Header_Context& context, std::string& path, std::string& error) {
    if (!body_) return false;
    if (!Flush(error)) {
        Abandon();
        return false;
    }
    const std::string name = Final_Name();
    path = (std::filesystem::path(options_.directory) / name).string();
    if (std::fflush(body_) != 0 || std::fclose(body_) != 0) {
        body_ = nullptr;
        error = "cannot write " + System_Error(path);
        Abandon();
        return false;
    }
    body_ = nullptr;
    // A file of this name made by another run while this one ran is not replaced.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        std::filesystem::last_write_time(path, ec) >= opened_at_ && !ec) {
        error = "cannot write " + path + ": another run wrote it while this one ran";
        Abandon();
        return false;
    }
    std::string part;
    std::FILE* out = platform::Create_Beside(path, part);
    std::FILE* in = std::fopen(body_path_.c_str(), "rb");
    bool ok = out && in;
    if (ok) {
        const std::string header = Header(context);
        ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
        ok = ok && Append_File(in, out);
    }
    if (!ok) error = "cannot write " + System_Error(path);
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = "cannot write " + System_Error(path);
    }
    if (ok && std::rename(part.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot write " + System_Error(path);
    }
    if (!ok && !part.empty()) std::remove(part.c_str());
    Abandon();
    return ok;
}

}  // namespace rinex
