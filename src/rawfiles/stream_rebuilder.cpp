/*
 * Turns the B, E and almanac files of a session back into the byte stream the receiver sent. The
 * header and the week come first, since both the navigation messages and the epochs are dated from
 * the week in Rebuilt_Fileset. Queue_Navigation then encodes the navigation messages into two
 * queues with their GPS times, and Epoch_Writer appends each epoch's observations and position,
 * draining the queues up to the epoch's time as it goes. Rebuild_Stream on buffers runs this in
 * one pass, while Fileset_Stream makes one epoch whenever its reader has used up the last.
 */
#include "rawfiles/stream_rebuilder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "rawfiles/alm_file.h"
#include "rawfiles/b_file_reader.h"
#include "rawfiles/e_file.h"
#include "rawfiles/gps_dates.h"
#include "rawfiles/rawfile_reports.h"
#include "rawfiles/stored_clock_queue.h"

namespace rawfiles {

namespace {

constexpr double WEEK = 604800.0;
constexpr int TAGS_PER_HALF_HOUR = 36000;
constexpr double MOSCOW_OFFSET = 10800.0;

// The GPS time of each epoch from the session's week and the epochs' seconds
// of week, which start again at the turn of the week.
struct Epoch_Clock {
    int week = 0;
    double last_tow = -1.0;
    // Call it once for each epoch, in stream order, because it remembers the last second of week.
    // The week advances only from the last 300 s of one week to the first 300 s of the next:
    // 604799 then 0 moves week 2200 to 2201, while a step back in mid-week changes nothing. The
    // initial -1 keeps the first epoch from advancing it.
    double Time_Of(double tow) {
        if (last_tow >= 604500.0 && tow < 300.0) ++week;
        last_tow = tow;
        return week * WEEK + tow;
    }
};

// A navigation message and the GPS time at which the receiver sent it.
struct Timed_Message {
    double time;
    wire::Bytes bytes;
};

// Gives exactly n bytes, cut or filled with NULs, so that the fields of the identification reply
// keep their widths whatever the header's text length.
std::string Padded(const std::string& text, size_t n) {
    std::string s = text.substr(0, n);
    s.resize(n, '\0');
    return s;
}

bool Starts_With(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The sequence tag of an epoch time: 0.05 s units within the half hour.
int Sequence_Tag(double tow) {
    // Rounded, since multiples of 0.05 s are not exact in binary and a cut could land one tag low.
    // A tow of 1800.05 s gives 36001 units, which is tag 1. The second remainder brings a negative
    // time into 0 to 35999.
    const long tags = std::lround(tow * 20.0);
    return static_cast<int>(((tags % TAGS_PER_HALF_HOUR) + TAGS_PER_HALF_HOUR) %
                            TAGS_PER_HALF_HOUR);
}

ashtech_messages::Signal Signal_Of(const CHAN_OBS& o) {
    ashtech_messages::Signal s;
    s.warning = o.warning;
    s.good_bad = o.good_bad;
    s.polarity = o.polarity_known;
    s.ireg = o.ireg;
    s.phase_quality = o.phase_quality;
    s.phase = o.phase;
    s.range = o.raw_range;
    s.doppler = o.doppler;
    // Stored as +-magnitude x 0.01 in single precision: the nearest count of
    // centimetres gives the magnitude back.
    // A value no receiver sends (NaN, beyond 23 bits) gives the largest.
    constexpr double LARGEST = 0x7FFFFF;
    const double centimetres = std::fabs(static_cast<double>(o.smoothing)) * 100.0;
    int32_t cm = static_cast<int32_t>(LARGEST);
    if (centimetres < LARGEST) {  // rounded half away from zero, as lround (inline)
        // The cast is reached only below LARGEST, so it cannot overflow; NaN fails the comparison
        // and keeps the largest value.
        cm = static_cast<int32_t>(centimetres);
        // Without a branch: the fraction is as likely above a half as below.
        cm += static_cast<int32_t>(centimetres - cm >= 0.5);
    }
    // The sign bit is read instead of comparing with zero, because -0.0 < 0 is false. An integer 0
    // has no sign, so a negative value that rounds to no centimetres, such as -0.004, is carried
    // by the minus-zero flag.
    const bool negative = std::signbit(o.smoothing);
    s.smoothing_cm = negative ? -cm : cm;
    s.smoothing_minus_zero = negative && cm == 0;
    s.smooth_count = static_cast<uint8_t>(o.smooth_count);
    return s;
}

// Writes each epoch as the receiver sent it, after the navigation messages
// the receiver sent before it.
class Epoch_Writer final : public B_Epoch_Visitor {
  public:
    // Keeps references to the result and both queues, which must outlive the writer. clocks may be
    // null; the clock values then go out only as the floats of the position message.
    Epoch_Writer(Rebuilt_Fileset& out, std::deque<Timed_Message>& almanacs,
                 std::deque<Timed_Message>& ephemerides, int blocks, Stored_Clock_Queue* clocks)
        : out_(out),
          almanacs_(almanacs),
          ephemerides_(ephemerides),
          blocks_(blocks),
          clocks_(clocks) {}

    void B_Epoch(const PBN_RECORD& p, const RAWDATA* records, size_t) override {
        // The week must already be in out_ when the first epoch arrives; from there the clock
        // counts the turns of the week itself.
        if (out_.epochs == 0) clock_.week = out_.week;
        const double t = clock_.Time_Of(p.tow);
        // Nothing is flushed at the first epoch: messages timed before it go out ahead of the
        // second epoch, or from Finish when there is no second.
        if (out_.epochs == 0) {
            out_.first_epoch = t;
            out_.leap_seconds = Leap_Seconds_At(t);
        } else {
            Flush_Before(t);
        }
        out_.last_epoch = t;

        const int tag = Sequence_Tag(p.tow);
        // GLONASS records are tagged in UTC, which is behind GPS time by the leap seconds, at 20
        // tags each. With 13 leap seconds, tag 100 becomes 100 - 260 = -160, which wraps to 35840.
        // The leap seconds of the first epoch serve the whole session.
        const int glonass_tag =
            ((tag - 20 * out_.leap_seconds) % TAGS_PER_HALF_HOUR + TAGS_PER_HALF_HOUR) %
            TAGS_PER_HALF_HOUR;
        const int n = p.raw_count;
        for (int i = 0; i < n; ++i) {
            const RAWDATA& r = records[i];
            ashtech_messages::Observation o;
            o.seq = static_cast<uint16_t>(r.svprn > 32 ? glonass_tag : tag);
            // Counts the records still to come in this epoch: three records carry 2, 1 and 0.
            o.left = static_cast<uint8_t>(n - 1 - i);
            o.svprn = r.svprn;
            o.elevation = r.elevation;
            o.azimuth = r.azimuth;
            o.channel = r.channel;
            for (int k = 0; k < 3; ++k) o.signals[k] = Signal_Of(r.obs[k]);
            if (blocks_ == 3)
                ashtech_messages::Append_Mpc(out_.stream, o);
            else
                ashtech_messages::Append_Mca(out_.stream, o);
            seen_[r.svprn] = true;
        }
        ashtech_messages::Position_Fix f;
        // The queue entry below uses this same rounded time, so that the decoder can find the full
        // clock values by the time it reads in the message.
        f.time_ms = static_cast<int32_t>(std::llround(p.tow * 1000.0));
        f.site.assign(p.site, 4);
        f.x = p.x;
        f.y = p.y;
        f.z = p.z;
        f.clock_offset = static_cast<float>(p.clock_offset);
        f.vx = p.vx;
        f.vy = p.vy;
        f.vz = p.vz;
        f.clock_drift = static_cast<float>(p.clock_drift);
        f.pdop = p.pdop;
        if (clocks_) clocks_->Add(f.time_ms, p.clock_offset, p.clock_drift);
        // The position message goes after the observations because it closes the epoch.
        ashtech_messages::Append_Pbn(out_.stream, f);
        ++out_.epochs;
        out_.raw_records += n;
    }

    // Everything the receiver sent after the last epoch.
    void Finish() {
        // Every finite time lies before infinity, so both queues are emptied.
        Flush_Before(INFINITY);
        // Adds to the count, so Finish must run just once, after the last epoch.
        for (bool s : seen_) out_.satellites += s;
    }

  private:
    void Flush_Before(double t) {
        // Only the front of each queue is tested, so messages keep their queue order and one with
        // an earlier time waits behind a later front. A message timed exactly at t stays for the
        // next flush. Almanacs due at the same flush go before ephemerides.
        for (auto* queue : {&almanacs_, &ephemerides_})
            while (!queue->empty() && queue->front().time < t) {
                wire::Append(out_.stream, queue->front().bytes);
                queue->pop_front();
            }
    }

    Rebuilt_Fileset& out_;
    std::deque<Timed_Message>& almanacs_;
    std::deque<Timed_Message>& ephemerides_;
    int blocks_;
    Stored_Clock_Queue* clocks_;
    Epoch_Clock clock_;
    bool seen_[256] = {};
};

// Any model outside these three families counts as a GLONASS receiver; the answer is passed to
// Read_E_File, so the B header has to be read before the E file.
bool Glonass_Receiver(const B_Header& h) {
    return !(Starts_With(h.model, "Z-XII") || Starts_With(h.model, "L-XII") ||
             Starts_With(h.model, "UZ"));
}

}  // namespace

// The first matching test wins. A five-character model ending in "-12" gives its first two
// characters, while a six-character "Z-XII" model gives its last: "Z-XII3" starts the reply with
// "ZM,30,". Anything else falls back to the digit 3.
std::string Rid_Text_Of(const B_Header& h) {
    const std::string firmware = Padded(h.firmware, 4);
    if (Starts_With(h.model, "G2")) return "G2," + firmware;
    if (Starts_With(h.model, "L-XII")) return "SC," + firmware;
    if (Starts_With(h.model, "Z-XVIII")) return "18,00," + firmware;
    if (h.model.size() == 5 && h.model.compare(2, 3, "-12") == 0)
        return h.model.substr(0, 2) + ",00," + firmware + ",000000000";
    const char digit = h.model.size() == 6 && Starts_With(h.model, "Z-XII") ? h.model[5] : '3';
    return std::string("ZM,") + digit + "0," + firmware + ",000," + Padded(h.board, 4);
}

// Models not named here, the "Z-XII" ones among them, get 30, the same as the default in
// Rebuilt_Fileset.
int Model_Type_Of(const B_Header& h) {
    if (Starts_With(h.model, "G2")) return 25;
    if (Starts_With(h.model, "L-XII")) return 20;
    if (Starts_With(h.model, "Z-XVIII")) return 35;
    if (Starts_With(h.model, "UZ")) return 31;
    return 30;
}

bool Read_Whole_File(const std::string& path, std::vector<unsigned char>& data,
                     std::string& error) {
    data.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    // The size only saves reallocations. When it cannot be had, or the file changes meanwhile, the
    // loop still reads to the end.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) data.reserve(static_cast<size_t>(size));
    unsigned char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    // Must be asked before fclose, after which the handle is invalid. On a read error the bytes
    // read so far stay in data.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) error = "read error";
    return !failed;
}

Week_Evidence Week_Hints_Of(const Fileset& set, std::optional<int> week_reference,
                            const std::optional<Site_Information>& site) {
    Week_Evidence hints;
    hints.week_reference = week_reference;
    if (set.named) hints.name_day = Gps_Day_Of_Date(set.name.year, set.name.day);
    if (site) {
        hints.s_week = site->week;
        hints.s_time = site->time;
    }
    return hints;
}

namespace {

// The navigation messages of the E and almanac files at the times the
// receiver sent them; the session's week places them.
// The maker's recorder leaves an ephemeris's time of reception out (second
// of week 0): the receiver had it by the start of its validity, two hours
// before its toe, taken in the week nearest the session's start.
void Date_Unreceived(nav_messages::Snv& m, double session_start) {
    constexpr double VALID_BEFORE_TOE = 7200.0;
    // Tries the toe in the session's own week, then moves it one week if it lies more than half a
    // week away. For a session starting at second 1000 of week 2200, a toe of 597600 is 596600 s
    // ahead, so it is taken in week 2199 and the message is dated 590400 of that week.
    double toe = std::floor(session_start / WEEK) * WEEK + m.toe;
    if (toe - session_start > WEEK / 2) toe -= WEEK;
    if (session_start - toe > WEEK / 2) toe += WEEK;
    const double sent = toe - VALID_BEFORE_TOE;
    // Week and second are split again after the subtraction, since two hours before a toe early in
    // the week falls in the week before: toe 0 of week 2200 gives second 597600 of week 2199.
    m.week = static_cast<int>(std::floor(sent / WEEK));
    m.tow = static_cast<int32_t>(sent - m.week * WEEK);
}

void Queue_Navigation(const std::string& name, const std::vector<E_Record>& e_records,
                      const std::vector<unsigned char>& alm, std::optional<double> first_tow,
                      Rebuilt_Fileset& out, std::deque<Timed_Message>& almanacs,
                      std::deque<Timed_Message>& ephemerides) {
    // Take_Header must have settled this week, because every time below is built on it.
    const int week = out.week;
    const double session_start = week * WEEK + first_tow.value_or(0.0);
    // The leap seconds of the session's start place the GLONASS records.
    const int leap = Leap_Seconds_At(week * WEEK);
    const Almanac_File a =
        alm.empty() ? Almanac_File{} : Read_Almanac_File(name, alm.data(), alm.size());
    // The earliest GPS almanac time, needed by the GLONASS almanacs below, so the GPS loop has to
    // run first.
    double first_almanac = INFINITY;
    for (const nav_messages::Sal& m : a.gps) {
        const double t = Nearest_Week(m.msg_week, week) * WEEK + m.msg_second;
        if (t < first_almanac) first_almanac = t;
        almanacs.push_back({t, nav_messages::Sal_Message(m)});
    }
    // No time is taken from these records themselves: they go with the earliest GPS almanac, or at
    // the start of the session's week when there is none.
    for (const nav_messages::Sag& m : a.glonass)
        almanacs.push_back({std::isfinite(first_almanac) ? first_almanac : week * WEEK,
                            nav_messages::Sag_Message(m)});
    for (const E_Record& r : e_records) {
        if (r.kind == E_Record::Kind::Gps) {
            nav_messages::Snv m = Gps_Message_Of(r);
            // A second of week of 0 is the mark of a missing reception time, so the message is
            // dated before its place in the stream is worked out and before it is encoded.
            if (m.tow == 0) Date_Unreceived(m, session_start);
            const double t = Nearest_Week(static_cast<uint16_t>(m.week), week) * WEEK + m.tow;
            ephemerides.push_back({t, nav_messages::Snv_Message(m)});
        } else {
            const Glonass_E_Time g = Glonass_Time_Of(r);
            // GLONASS time is UTC plus three hours. Taking off the 10800 s and adding the leap
            // seconds gives GPS time: second 10800 with 13 leap seconds is GPS second 13.
            const double t = g.week * WEEK + g.second + leap - MOSCOW_OFFSET;
            ephemerides.push_back({t, nav_messages::Sng_Message(Glonass_Message_Of(r))});
        }
    }
    // Counted now, because the queues empty as the stream is written.
    out.ephemerides = ephemerides.size();
    out.almanacs = almanacs.size();
    out.leap_seconds = leap;  // until the first epoch gives its own
}

// The header's receiver and the session's week from every source that
// speaks of it; false (reported) when none does.
bool Take_Header(const std::string& name, const B_Header& header, std::optional<double> first_tow,
                 const std::vector<E_Record>& e_records, const Week_Evidence& hints,
                 Rebuilt_Fileset& out) {
    out.header = header;
    out.model_type = Model_Type_Of(out.header);
    // The caller's hints are copied and the header, first epoch and E file evidence, which come
    // from the data, are put in on top.
    Week_Evidence evidence = hints;
    evidence.header_week = header.week;
    evidence.first_tow = first_tow;
    for (const E_Record& r : e_records)
        if (r.kind == E_Record::Kind::Gps) {
            const nav_messages::Snv m = Gps_Message_Of(r);
            // No reception time, no week (the maker's recorder leaves it out).
            if (m.week != 0 || m.tow != 0)
                evidence.e_weeks.push_back(static_cast<uint16_t>(m.week));
        }
    const Week_Choice choice = Resolve_Fileset_Week(evidence);
    if (!choice.resolved) {
        Report_At(__LINE__).Print_Out(REPORT_ERROR, 0, CST(WEEK_UNRESOLVED, name));
        // Tells this failure from a header that could not be read, which leaves both ok and
        // week_unknown false.
        out.week_unknown = true;
        return false;
    }
    // Sources that disagree are only reported; the chosen week stands.
    for (const Week_Source& other : choice.disagreeing)
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                      CST(WEEK_DISAGREES, name, other.what, other.week,
                                          choice.taken.week, choice.taken.what));
    out.ok = true;
    out.week = choice.taken.week;
    out.week_source = choice.taken.what;
    return true;
}

// The second of week of a B file's first position record, read from its start.
std::optional<double> First_Position_Tow_Of(const std::string& path) {
    // Room for the header and one position record. A shorter file passes on just the n bytes it
    // had. The file is opened separately, so the reading position of a B_File_Reader on it does
    // not move.
    std::vector<unsigned char> start(B_Header_Layout::SIZE + sizeof(PBN_RECORD));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    const size_t n = std::fread(start.data(), 1, start.size(), f);
    std::fclose(f);
    return First_Position_Tow(start.data(), n);
}

}  // namespace

Rebuilt_Fileset Rebuild_Stream(const std::string& name, const std::vector<unsigned char>& b,
                               const std::vector<unsigned char>& e,
                               const std::vector<unsigned char>& alm, int week_reference) {
    Week_Evidence hints;
    // A negative reference means none was given.
    if (week_reference >= 0) hints.week_reference = week_reference;
    return Rebuild_Stream(name, b, e, alm, hints);
}

Rebuilt_Fileset Rebuild_Stream(const std::string& name, const std::vector<unsigned char>& b,
                               const std::vector<unsigned char>& e,
                               const std::vector<unsigned char>& alm, const Week_Evidence& hints) {
    Rebuilt_Fileset out;
    out.bytes_read = b.size() + e.size() + alm.size();
    B_Header header;
    if (!Parse_B_Header(b.data(), b.size(), header)) {
        struct Ignore final : B_Epoch_Visitor {
            void B_Epoch(const PBN_RECORD&, const RAWDATA*, size_t) override {}
        } ignore;
        Read_B_File(name, b.data(), b.size(), ignore);  // reports why
        return out;
    }
    const std::vector<E_Record> e_records =
        Read_E_File(name, e.data(), e.size(), Glonass_Receiver(header));
    const std::optional<double> first_tow = First_Position_Tow(b.data(), b.size());
    if (!Take_Header(name, header, first_tow, e_records, hints, out)) return out;
    std::deque<Timed_Message> almanacs, ephemerides;
    Queue_Navigation(name, e_records, alm, first_tow, out, almanacs, ephemerides);

    out.stream.reserve(b.size() + b.size() / 4 + e.size() + alm.size() + 1024);
    // The identification reply opens the stream, ahead of all navigation messages and epochs.
    wire::Append(out.stream, ashtech_messages::Rid(Rid_Text_Of(out.header)));
    Epoch_Writer writer(out, almanacs, ephemerides, out.header.blocks, nullptr);
    const B_Read_Result read = Read_B_File(name, b.data(), b.size(), writer);
    // Needed after the last epoch: it writes the messages still queued and counts the satellites.
    writer.Finish();
    out.cut_short = read.cut_short;
    return out;
}

B_Survey Survey_B_File(const Fileset& set, std::optional<int> week_reference) {
    B_Survey survey;
    std::string error;
    B_File_Reader reader(true);
    if (!reader.Open(set.b, error) || !reader.Header_Found()) return survey;
    // Quick: the week from the header, the reference and the name only.
    Week_Evidence evidence = Week_Hints_Of(set, week_reference, std::nullopt);
    evidence.header_week = reader.Header().week;
    evidence.first_tow = First_Position_Tow_Of(set.b);
    const Week_Choice week = Resolve_Fileset_Week(evidence);
    Epoch_Clock clock;
    // Without a known week the times count from week 0; the epoch and satellite counts do not
    // depend on it.
    clock.week = week.resolved ? week.taken.week : 0;
    bool seen[256] = {};
    PBN_RECORD p;
    RAWDATA records[MAX_B_RECORDS];
    size_t offset = 0;
    while (reader.Next(p, records, offset)) {
        const double t = clock.Time_Of(p.tow);
        if (survey.epochs++ == 0) survey.first_epoch = t;
        survey.last_epoch = t;
        for (int i = 0; i < p.raw_count; ++i) seen[records[i].svprn] = true;
    }
    for (bool s : seen) survey.satellites += s;
    survey.ok = true;
    return survey;
}

// The files of a fileset, read as Rebuild_Stream reads them; the B file then
// an epoch at a time.
struct Fileset_Stream::State {
    Rebuilt_Fileset info;  // info.stream: the bytes made and not yet read
    size_t read_at = 0;
    B_File_Reader reader;
    size_t b_size = 0;
    std::deque<Timed_Message> almanacs, ephemerides;
    // Built only once the week and the queues are ready. It refers to info and the queues of this
    // same State, so a State must not be copied or moved once the writer exists.
    std::optional<Epoch_Writer> writer;
    // True until the constructor has succeeded, so that a stream whose opening failed reads as
    // empty and Fraction_Read gives 1.
    bool finished = true;

    // The next epoch (and the navigation messages before it) into info.stream.
    void Make_Next() {
        PBN_RECORD p;
        RAWDATA records[MAX_B_RECORDS];
        size_t offset = 0;
        if (reader.Next(p, records, offset)) {
            writer->B_Epoch(p, records, offset);
            return;
        }
        // Reached once, when the reader has no further epoch. Callers must check finished first,
        // as a second call would count the satellites again.
        writer->Finish();
        info.cut_short = reader.Cut_Short();
        finished = true;
    }
};

Fileset_Stream::Fileset_Stream(const Fileset& set, const Rebuild_Options& options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    std::string error;
    if (!s.reader.Open(set.b, error)) {
        Report_At(__LINE__).Print_Out(REPORT_ERROR, 0, CST(FILE_UNREADABLE, set.b, error));
        return;
    }
    std::vector<unsigned char> e, alm;
    // An E or almanac file that cannot be read costs a warning only; the session is still rebuilt
    // from the B file.
    for (auto [path, data] : {std::pair{&set.e, &e}, std::pair{&set.alm, &alm}})
        if (!path->empty() && !Read_Whole_File(*path, *data, error))
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(FILE_UNREADABLE, *path, error));
    if (!s.reader.Header_Found()) return;

    std::optional<Site_Information> site;
    if (!set.s.empty()) site = Read_S_File(set.s);
    const std::vector<E_Record> e_records =
        Read_E_File(set.b, e.data(), e.size(), Glonass_Receiver(s.reader.Header()));
    const std::optional<double> first_tow = First_Position_Tow_Of(set.b);
    if (!Take_Header(set.b, s.reader.Header(), first_tow, e_records,
                     Week_Hints_Of(set, options.week_reference, site), s.info))
        return;
    Queue_Navigation(set.b, e_records, alm, first_tow, s.info, s.almanacs, s.ephemerides);
    std::error_code ec;
    s.b_size = static_cast<size_t>(std::filesystem::file_size(set.b, ec));
    s.info.bytes_read = (ec ? 0 : s.b_size) + e.size() + alm.size();
    wire::Append(s.info.stream, ashtech_messages::Rid(Rid_Text_Of(s.info.header)));
    // The clock queue is held by pointer and must live as long as this stream.
    s.writer.emplace(s.info, s.almanacs, s.ephemerides, s.info.header.blocks, options.clocks);
    s.finished = false;
    // The first epoch now: it gives the leap seconds the decoder starts with.
    s.Make_Next();
    Report_At(__LINE__).Print_Out(
        REPORT_INFO, 0,
        CST(WEEK_USED, set.b, s.info.week, s.info.header.week, "from " + s.info.week_source));
    s.info.site = site;
}

Fileset_Stream::~Fileset_Stream() = default;

const Rebuilt_Fileset& Fileset_Stream::Info() const {
    return state_->info;
}

size_t Fileset_Stream::Read(unsigned char* out, size_t max) {
    State& s = *state_;
    // As many epochs as fit: the decoder takes them in one delivery.
    size_t given = 0;
    for (;;) {
        // Copies what is left of the made bytes, up to the room in out. With max 100 and 60 bytes
        // waiting, it takes the 60, makes the next epoch and takes 40 of it; the rest waits at
        // read_at for the next call.
        const size_t n = std::min(max - given, s.info.stream.size() - s.read_at);
        if (n > 0) {  // an empty stream has no data() to copy from
            std::memcpy(out + given, s.info.stream.data() + s.read_at, n);
            s.read_at += n;
            given += n;
        }
        if (given == max) return given;
        // Cleared only when every byte has been handed out. Clearing a vector keeps its capacity,
        // so later epochs reuse the memory.
        s.info.stream.clear();
        s.read_at = 0;
        // Tested after the copy, because the Make_Next that sets finished may also have added the
        // last navigation messages. A return of 0 for a nonzero max thus means the end.
        if (s.finished) return given;
        s.Make_Next();
    }
}

double Fileset_Stream::Fraction_Read() const {
    const State& s = *state_;
    // Measures the B file and not the bytes handed out: it is 1 as soon as the file is used up,
    // even with stream bytes still waiting.
    if (s.finished) return 1.0;
    return s.b_size ? static_cast<double>(s.reader.Bytes_Read()) / static_cast<double>(s.b_size)
                    : 0.0;
}

Rebuilt_Fileset Rebuild_Stream(const Fileset& set, const Rebuild_Options& options) {
    Fileset_Stream stream(set, options);
    std::vector<unsigned char> whole;
    unsigned char chunk[1 << 16];
    for (size_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;)
        whole.insert(whole.end(), chunk, chunk + n);
    // Copied after the loop, since the counts, the last epoch and cut_short are complete only when
    // the stream has ended. Its own stream is drained by then and is replaced by the collected
    // bytes.
    Rebuilt_Fileset out = stream.Info();
    out.stream = std::move(whole);
    return out;
}

}  // namespace rawfiles
