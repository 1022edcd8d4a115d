/*
 * Writes one RINEX observation file from a stream of epochs. Open creates the body file and the
 * buffer, Add and Event format records into that buffer, and Flush moves it to the disk once it
 * holds FLUSH_AT bytes. Along the way Add gathers what the header needs, such as the systems seen,
 * the interval and the mean position. Finish then settles name and header and puts the complete
 * file in place. Open must succeed first, and after Finish or Abandon no more epochs are taken,
 * since body_ is then null.
 */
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
#include "rinex/fixed_14_3.h"
#include "rinex/header_lines.h"

namespace rinex {

namespace {

// The buffer is tested after a record is written, so it has to hold one more beyond this mark:
// Open sizes it as FLUSH_AT + EPOCH_RESERVE.
constexpr size_t FLUSH_AT = 1 << 20;
constexpr size_t EPOCH_RESERVE = 8192;  // more than any epoch of 24 satellites
constexpr double PHASE_WRAP = 1e9;

std::string System_Error(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

// Fits_Fixed(v, 14, 3), inline.
inline bool Fits_14_3(double v) {
    // F14.3 leaves ten digits before the point, nine when a minus sign takes a column. The 0.0005
    // allows for rounding: 9999999999.9996 would print as 10000000000.000, which is 15 characters.
    return v < 0 ? -v + 0.0005 < 1e9 : v + 0.0005 < 1e10;
}

// Ends a line: trailing blanks go.
char* End_Line(char* line_start, char* p) {
    while (p > line_start && p[-1] == ' ') --p;
    *p++ = '\n';
    return p;
}

char* Satellite_Id(char* p, char system, int number) {
    *p++ = system;
    if (number < 0 || number > 99) return fields::Int_Zero(p, number, 2);
    *p++ = static_cast<char>('0' + number / 10);
    *p++ = static_cast<char>('0' + number % 10);
    return p;
}

// Appends in from offset on to out: in the kernel where it can, else
// through a buffer.
bool Append_File(std::FILE* in, long offset, std::FILE* out) {
    if (std::fseek(in, offset, SEEK_SET) != 0) return false;
#ifdef __linux__
    // The header may still sit in the stdio buffer of out; it has to reach the file before the
    // kernel appends through the descriptor, or the body would land first.
    if (std::fflush(out) != 0) return false;
    const int from = fileno(in), to = fileno(out);
    if (lseek(from, offset, SEEK_SET) < 0) return false;
    for (;;) {
        // Null offsets make the call use and advance the positions of both descriptors; 0 means
        // the end of the source.
        const ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n < 0) break;  // not supported here: the portable way, from where it stopped
    }
    // The kernel copy went past the stdio streams, so both are moved to where it stopped before
    // fread and fwrite take over.
    if (lseek(from, 0, SEEK_CUR) < 0 || std::fseek(in, lseek(from, 0, SEEK_CUR), SEEK_SET) != 0 ||
        std::fseek(out, 0, SEEK_END) != 0)
        return false;
#endif
    std::vector<char> chunk(1 << 20);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
        if (std::fwrite(chunk.data(), 1, n, out) != n) return false;
    // fread ends alike at the end of the file and on an error; ferror tells them apart.
    return !std::ferror(in);
}

}  // namespace

// options is kept by reference and must outlive this object. The member order in the class
// matters: lli_bits_ and the type lists are declared before the fields_ vectors, which Fields_Of
// builds from them.
Obs_File::Obs_File(const Options& options, bool dual, int64_t period_start,
                   std::function<Obs_Header_Context()> context_now)
    : options_(options),
      dual_(dual),
      // RINEX 3 has no anti-spoofing bit (its bit 2 means BOC tracking):
      // the W attribute of the P codes says it.
      lli_bits_(options.version == 2 ? 7 : 7 & ~observables::LLI_ANTI_SPOOFING),
      period_start_(period_start),
      types_2_(Types_2(dual, options.l1_from_p1)),
      types_g_(Types_3('G', dual)),
      types_r_(Types_3('R', dual)),
      fields_2_(Fields_Of(types_2_)),
      fields_g_(Fields_Of(types_g_)),
      fields_r_(Fields_Of(types_r_)),
      context_now_(std::move(context_now)) {}

// Turns each type into member pointers, so that Value needs no switch per observation. The order
// of types is kept, as the header lists them in that order.
std::vector<Obs_File::Field> Obs_File::Fields_Of(const std::vector<Obs_Type>& types) const {
    using observables::Signal;
    std::vector<Field> fields;
    for (const Obs_Type& type : types) {
        // Starts as a code entry, whose lock bits come from code_lli; the other quantities replace
        // it.
        Field f{static_cast<int>(type.block),
                &Signal::code_m,
                &Signal::has_code,
                &Signal::code_lli,
                lli_bits_,
                false,
                false};
        switch (type.quantity) {
            case Quantity::Code:
                break;
            case Quantity::Phase:
                f = {f.block,
                     &Signal::phase_cycles,
                     &Signal::has_phase,
                     &Signal::lli,
                     lli_bits_,
                     true,
                     true};
                break;
            case Quantity::Doppler:
                f = {f.block, &Signal::doppler_hz, &Signal::has_doppler, &Signal::lli, 0, false,
                     false};
                break;
            case Quantity::Strength:
                f = {f.block, &Signal::snr_dbhz, &Signal::has_snr, &Signal::lli, 0, false, false};
                break;
        }
        fields.push_back(f);
    }
    return fields;
}

// The 16 characters of one observation: F14.3, loss of lock (the bits the
// field lets through), strength.
inline char* Obs_File::Value(char* p, const observables::Signal& s, const Field& f) {
    const bool has = s.*f.has;
    double v = s.*f.value;
    if (f.phase && has && !Fits_14_3(v)) {
        // trunc goes toward zero, so the sign stays: 12345678901.250 loses 12 * 1e9 and becomes
        // 345678901.250. Whole cycles alone are taken off, and the flag makes the header say so.
        v -= std::trunc(v / PHASE_WRAP) * PHASE_WRAP;
        phase_wrapped_ = true;
    }
    // The blanks keep the values that follow in their columns.
    if (!has || !s.present) return fields::Blanks(p, 16);
    // Under a mask of at most three bits: 0 to 7.
    const int lli = s.*f.lli & f.lli_mask;
    const int ssi = f.ssi ? s.ssi : 0;
    p = fields::Fixed_14_3(p, v);
    p[0] = lli > 0 ? static_cast<char>('0' + lli) : ' ';
    p[1] = ssi > 0 && ssi <= 9 ? static_cast<char>('0' + ssi) : ' ';
    return p + 2;
}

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
        // Abandon removes whatever path it finds here, so a failed creation must leave none.
        body_path_.clear();
        return false;
    }
    // Finish holds the write time of an existing target against this moment.
    opened_at_ = std::filesystem::file_time_type::clock::now();
    buffer_.resize(FLUSH_AT + EPOCH_RESERVE);
    return true;
}

// Can be called in any state and more than once, as handle and path are cleared once dealt with.
// The file is closed first, since some platforms refuse to remove an open one.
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

// Only moves the write position, so it has to run before the first body byte. The bytes skipped
// are filled by Finish or passed over by Copy_To.
bool Obs_File::Leave_Room(size_t header_size, std::string& error) {
    if (std::fseek(body_, static_cast<long>(header_size), SEEK_SET) != 0) {
        error = "cannot write " +
                System_Error((std::filesystem::path(options_.directory) / Final_Name()).string());
        return false;
    }
    header_room_ = header_size;
    room_left_ = true;
    return true;
}

bool Obs_File::Flush(std::string& error) {
    if (!body_) return false;
    // The first flush fixes the room before the header is final, so a header is built from the
    // state so far just for its length.
    if (!room_left_ &&
        !Leave_Room(Header(context_now_ ? context_now_() : Obs_Header_Context{}).size(), error))
        return false;
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, body_) != used_) {
        error = "cannot write " +
                System_Error((std::filesystem::path(options_.directory) / Final_Name()).string());
        return false;
    }
    used_ = 0;
    return true;
}

// Writes the date and time of an epoch line, 26 characters in version 2 and 29 in version 3, and
// returns their end. The column counts in Add build on these widths.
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

// Version 2 rows carry no id and are matched by the order of the ids in the epoch line; a version
// 3 row starts with its id and stays on one line.
char* Obs_File::Satellite(char* p, const observables::Satellite& sat) {
    if (options_.version == 2) {
        char* line = p;
        int n = 0;
        for (const Field& field : fields_2_) {
            // Five values of 16 characters fill 80 columns. The test comes before the value, so
            // eight types give rows of 5 and 3, and exactly five give no empty second row.
            if (n == 5) {
                p = End_Line(line, p);
                line = p;
                n = 0;
            }
            p = Value(p, sat.signals[field.block], field);
            ++n;
        }
        // A row without values shrinks to a bare newline but is not dropped, which keeps the row
        // count per satellite constant.
        return End_Line(line, p);
    }
    char* line = p;
    p = Satellite_Id(p, sat.system, sat.number);
    for (const Field& field : sat.system == 'R' ? fields_r_ : fields_g_)
        p = Value(p, sat.signals[field.block], field);
    return End_Line(line, p);
}

// The flush has to come last: the first one measures a header built from the figures this epoch
// has just updated.
bool Obs_File::Add(const observables::Epoch& e, std::string& error) {
    if (!body_) return false;
    // Satellites in a steady order: GPS, then GLONASS, by number.
    int order[24];
    // At most 24 satellites are written. The epoch line states this count, so the ids and rows
    // below run over the same range.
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
            // The 32 characters before the ids and twelve ids of 3 end at column 68, and the clock
            // offset fills 69 to 80. It belongs to the first line only, hence the test for 12;
            // later ids start behind 32 blanks to line up.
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
        // Here the loop has not written the offset. Blanks stand for the absent ids: 7 satellites
        // need 15.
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
        if (sat.system == 'R') {
            has_glonass_ = true;
            // One bit per number saves a set insert for each satellite and epoch. A number outside
            // 0 to 63 has no bit, as the shift would be undefined, and goes to the set each time,
            // which ignores repeats.
            const bool below_64 = sat.number >= 0 && sat.number < 64;
            const uint64_t bit = below_64 ? uint64_t{1} << sat.number : 0;
            if (!below_64 || !(glonass_slots_seen_ & bit)) {
                glonass_slots_.insert(sat.number);
                glonass_slots_seen_ |= bit;
            }
        } else {
            has_gps_ = true;
        }
    }
    used_ = static_cast<size_t>(p - buffer_.data());

    if (epochs_ == 0) {
        first_week_ = e.week;
        first_sow_ = e.seconds_of_week;
    } else {
        // Repeated or backward times do not count, and 0.0 means no step yet. Epochs at 0, 30, 90
        // and 120 s give 30.
        const double step = e.receiver_seconds - last_receiver_s_;
        if (step > 0.0 && (interval_s_ == 0.0 || step < interval_s_)) interval_s_ = step;
    }
    last_week_ = e.week;
    last_sow_ = e.seconds_of_week;
    last_receiver_s_ = e.receiver_seconds;
    ++epochs_;
    if (e.has_fix) {
        sum_x_ += e.x;
        sum_y_ += e.y;
        sum_z_ += e.z;
        ++positions_;
    }
    return used_ < FLUSH_AT || Flush(error);
}

// The count field tells the reader how many lines follow. It is taken from the newlines, so each
// line must end with one. An event leaves the epoch count, the interval and the first and last
// times as they are.
bool Obs_File::Event(const observables::Epoch& e, char flag, const std::string& lines,
                     std::string& error) {
    if (!body_) return false;
    char* const start = buffer_.data() + used_;
    char* p = Epoch_Time(start, e.week, e.seconds_of_week);
    p = fields::Blanks(p, 2);
    *p++ = flag;
    p = fields::Int(p, static_cast<long long>(std::count(lines.begin(), lines.end(), '\n')), 3);
    p = End_Line(start, p);
    std::memcpy(p, lines.data(), lines.size());
    p += lines.size();
    used_ = static_cast<size_t>(p - buffer_.data());
    return used_ < FLUSH_AT || Flush(error);
}

bool Obs_File::New_Site(const observables::Epoch& e, const std::string& marker,
                        const std::optional<std::array<double, 3>>& position, std::string& error) {
    std::string lines;
    Header_Line(lines, marker, "MARKER NAME");
    if (position) Header_Line(lines, Position_Fields(*position), "APPROX POSITION XYZ");
    return Event(e, '3', lines, error);
}

bool Obs_File::Moving(const observables::Epoch& e, std::string& error) {
    return Event(e, '2', "", error);
}

// In version 3 the name depends on the systems seen and the interval, so it can change up to the
// last epoch; until Finish it serves only for messages.
std::string Obs_File::Final_Name() const {
    const std::string site = Site_Of_Name(options_.header.site);
    if (options_.version == 2)
        return Short_Name(site, period_start_, options_.period_hours, 'o', options_.session);
    const char* content = has_glonass_ && has_gps_ ? "MO" : has_glonass_ ? "RO" : "GO";
    return Long_Name(site, options_.country, period_start_, options_.period_hours, interval_s_,
                     content, options_.session);
}

Obs_Summary Obs_File::Summary() const {
    Obs_Summary s;
    s.dual = dual_;
    s.has_gps = has_gps_;
    s.has_glonass = has_glonass_;
    s.phase_wrapped = phase_wrapped_;
    s.first_week = first_week_;
    s.first_sow = first_sow_;
    s.last_week = last_week_;
    s.last_sow = last_sow_;
    s.interval_s = interval_s_;
    s.glonass_slots = glonass_slots_;
    // These point into this object, so the summary must not outlive it.
    s.types_2 = &types_2_;
    s.types_g = &types_g_;
    s.types_r = &types_r_;
    return s;
}

// A position in the context wins over the mean of the fixes; with neither it stays empty.
std::string Obs_File::Header(const Obs_Header_Context& context) const {
    Obs_Header_Context c = context;
    if (!c.position && positions_ > 0)
        c.position = {sum_x_ / positions_, sum_y_ / positions_, sum_z_ / positions_};
    return Obs_Header(options_, Summary(), c);
}

// Builds the file under a temporary name and renames it, so that path never shows half a file. The
// body is read again by name and must be closed before.
bool Obs_File::Copy_To(const std::string& path, const std::string& header, std::string& error) {
    std::string part;
    std::FILE* out = platform::Create_Beside(path, part);
    std::FILE* in = std::fopen(body_path_.c_str(), "rb");
    bool ok = out && in && std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
              Append_File(in, static_cast<long>(header_room_), out);
    // errno is read before the closes below can change it.
    if (!ok) error = "cannot write " + System_Error(path);
    if (in) std::fclose(in);
    // Buffered bytes may fail only at fclose, so its result counts too; testing ok keeps the first
    // message.
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = "cannot write " + System_Error(path);
    }
    if (ok && !platform::Replace_With(part, path)) {
        ok = false;
        error = "cannot write " + System_Error(path);
    }
    if (!ok && !part.empty()) std::remove(part.c_str());
    return ok;
}

bool Obs_File::Finish(const Obs_Header_Context& context, std::string& path, std::string& error) {
    if (!body_) return false;
    const std::string name = Final_Name();
    path = (std::filesystem::path(options_.directory) / name).string();
    const std::string header = Header(context);
    // Nothing has gone to the disk yet, so the room gets the exact length of the final header and
    // no copy is needed.
    if (!room_left_ && !Leave_Room(header.size(), error)) {
        Abandon();
        return false;
    }
    if (!Flush(error)) {
        Abandon();
        return false;
    }
    // A file of this name made by another run while this one ran is not replaced.
    std::error_code ec;
    // An older file of this name is replaced. ec is tested last because last_write_time sets it: a
    // time that cannot be read does not stop the run.
    if (std::filesystem::exists(path, ec) &&
        std::filesystem::last_write_time(path, ec) >= opened_at_ && !ec) {
        error = "cannot write " + path + ": another run wrote it while this one ran";
        Abandon();
        return false;
    }
    bool ok = true;
    // The body starts at header_room_. With room for 1620 bytes, a header of 1701 would overwrite
    // 81 bytes of the body, and a shorter one would leave a gap.
    const bool in_place = header.size() == header_room_;
    if (in_place)
        ok = std::fseek(body_, 0, SEEK_SET) == 0 &&
             std::fwrite(header.data(), 1, header.size(), body_) == header.size() &&
             platform::Take_Mode_Of(body_, path);
    // fclose stands first so that the handle is closed even when ok is already false.
    ok = std::fclose(body_) == 0 && ok;
    body_ = nullptr;
    if (!ok) {
        error = "cannot write " + System_Error(path);
        Abandon();
        return false;
    }
    if (in_place) {
        // After the rename the body is the finished file, so its path is forgotten and Abandon
        // finds nothing to remove.
        ok = platform::Replace_With(body_path_, path);
        if (ok)
            body_path_.clear();
        else
            error = "cannot write " + System_Error(path);
    } else {
        ok = Copy_To(path, header, error);
    }
    Abandon();
    return ok;
}

}  // namespace rinex
