/*
 * Turns decoded receiver records into output lines, as JSON or as aligned text, and appends them
 * to the caller's string. Append takes a posted block, sorts it by kind and either writes it
 * directly or passes its record to Append_Observation, Append_Position or an Append_Record
 * overload, which can also be called without a block. Filters are applied before a line is begun,
 * so a rejected record leaves the string unchanged. Record_Head carries what all line types but
 * reports share, and the two sinks let one field visitor serve both formats.
 */
#include "block_output.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "block_records.h"
#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/a_record_blocks.h"
#include "contracts/blocks/a_sensor_blocks.h"
#include "contracts/blocks/a_waas_data.h"
#include "gps_calendar.h"
#include "json_line.h"
#include "obs_json.h"
#include "record_fields.h"
#include "record_naming.h"
#include "report_display.h"

namespace {

using record_naming::Sat_Of_Sv;
// Seconds in a week, 7 * 86400; a double, so that multiplying a week number by it cannot overflow
// an int.
constexpr double WEEK = 604800.0;

// What every record line starts with: its type, receiver, satellite and time.
struct Record_Head {
    const char* type;   // JSON type
    const char* label;  // text label
    std::string sat;    // "" for none
    double time;        // GPS seconds since the origin; 0 or less for none
};

// Record fields as JSON members.
struct Json_Sink {
    // A reference: the sink writes into the caller's line, which must outlive it.
    Json_Line& line;
    template <typename T>
    void operator()(const char* name, const T& v) {
        line.Field(name, v);
    }
    template <typename T>
    void Array(const char* name, const T* v, size_t n) {
        line.Array(name, v, n);
    }
};

// Record fields as aligned "name value" cells.
struct Text_Sink {
    // Cells are collected first because the line breaks depend on how many there are.
    std::vector<std::string> cells;
    template <typename T>
    static std::string Text_Of(const T& v) {
        // A float carries about seven significant digits, and more would print rounding noise;
        // doubles get eleven.
        if constexpr (std::is_same_v<T, float>)
            return fmt::format("{:.7g}", v);
        else if constexpr (std::is_floating_point_v<T>)
            return fmt::format("{:.11g}", static_cast<double>(v));
        else
            return fmt::format("{}", v);
    }
    template <typename T>
    void operator()(const char* name, const T& v) {
        cells.push_back(fmt::format("{:>9} {:>17}", name, Text_Of(v)));
    }
    template <typename T>
    void Array(const char* name, const T* v, size_t n) {
        // Each element becomes a cell of its own with its index joined to the name: "a" with three
        // values gives a0, a1 and a2.
        for (size_t i = 0; i < n; ++i)
            cells.push_back(
                fmt::format("{:>9} {:>17}", fmt::format("{}{}", name, i), Text_Of(v[i])));
    }
};

// The records of an epoch (observations, position) share their time: its
// text is made once.
const std::string& Date_Of(double t) {
    // Per thread, so that writers on several threads need no lock. The starting pair, time 0 and
    // empty text, already agrees with the rule that such a time has no date.
    thread_local double last = 0.0;
    thread_local std::string text;
    if (t != last) {
        if (t > 0)
            gps_calendar::Put_Iso_Date_Time(t, text);
        else
            text.clear();
        last = t;
    }
    // The reference points at the cached text, which the next call on this thread with another
    // time changes; a caller that keeps the date longer must copy it.
    return text;
}

// Leaves the JSON object open: the caller adds its own fields and ends the line. Receiver,
// satellite and date are left out when empty, not written as blanks.
void Json_Head(Json_Line& line, const Record_Head& head, const std::string& receiver) {
    line.Begin(head.type);
    if (!receiver.empty()) line.Field("receiver", receiver);
    if (!head.sat.empty()) line.Field("sat", head.sat);
    if (const std::string& date = Date_Of(head.time); !date.empty()) line.Field("date", date);
}

// "[receiver] LABEL SAT  DATE" of fixed width.
std::string Text_Head(const Record_Head& head, const std::string& receiver) {
    std::string date = Date_Of(head.time);
    // Text keeps its columns instead: a missing satellite is padded with blanks and a missing date
    // shows as "-".
    return fmt::format("{}{:<5}{:<4} {:<25}", receiver.empty() ? "" : "[" + receiver + "] ",
                       head.label, head.sat, date.empty() ? "-" : date);
}

// Works for any record type that has a Visit_Fields overload; the same visit feeds the JSON line
// or the text cells, so both formats carry the same fields in the same order. text_lines is the
// number of lines to spread the cells over and must be at least 1, as it is a divisor.
template <typename Record>
void Record_Lines(Output_Format format, const Record_Head& head, const Record& r, int text_lines,
                  const std::string& receiver, std::string& out) {
    if (format == Output_Format::Json_Lines) {
        Json_Line line(out);
        Json_Head(line, head, receiver);
        Json_Sink sink{line};
        Visit_Fields(sink, r);
        line.End();
        return;
    }
    Text_Sink sink;
    Visit_Fields(sink, r);
    const std::string first = Text_Head(head, receiver);
    // Rounds up, so that the cells never need more than text_lines lines: 20 cells on 3 lines give
    // (20 + 2) / 3 = 6 by exact thirds plus rounding, that is 7 a line, filled 7, 7 and 6.
    const size_t per_line = (sink.cells.size() + text_lines - 1) / text_lines;
    for (size_t i = 0; i < sink.cells.size(); ++i) {
        // Without cells per_line can be 0, but then the loop body, and with it this division, is
        // not reached.
        if (i % per_line == 0) {
            if (i) out += '\n';
            // Later lines are indented by the width of the head, so the cells stand under those of
            // the first line.
            out += i ? std::string(first.size(), ' ') : first;
        }
        out += sink.cells[i];
    }
    out += '\n';
}

void Obs_Json(const Obs_Epoch& e, const Record_Head& head, const int* sats, int count,
              const std::string& receiver, std::string& out) {
    Json_Line line(out);
    Json_Head(line, head, receiver);
    // No End call follows here, unlike the other JSON records of this file: what comes after the
    // head is left to Append_Body, which appends to the same string.
    obs_json::Append_Body(e, sats, count, out);
}

// One head line for the epoch, then a line for each satellite and signal type. sats holds count
// indexes into e.sats, already filtered by the caller, not satellite numbers.
void Obs_Text(const Obs_Epoch& e, const Record_Head& head, const int* sats, int count,
              const std::string& receiver, std::string& out) {
    const std::string first = Text_Head(head, receiver);
    fmt::format_to(std::back_inserter(out), "{}week {:4d} sec {:13.3f}  {:2d} sats\n", first,
                   e.week, e.sec, count);
    const std::string indent(5, ' ');
    // The count comes with the epoch, so it is held to the size of the types array before it
    // bounds a loop.
    const int types = std::clamp(e.type_count, 0, Obs_Epoch::MAX_OBS_TYPES);
    for (int i = 0; i < count; ++i) {
        const int s = sats[i];
        const Obs_Epoch::Satellite& sat = e.sats[s];
        // The signal names below depend on whether the satellite is a GLONASS one.
        const bool glonass = record_naming::Is_Glonass_Sv(sat.number);
        std::string sat_part =
            fmt::format("{}{:<4} el {:5.1f} az {:5.1f} ch {:2d}", indent, Sat_Of_Sv(sat.number),
                        sat.elevation, sat.azimuth, static_cast<int>(sat.channel));
        for (int k = 0; k < types; ++k) {
            const int t = e.types[k];
            static const Obs_Epoch::Signal none{};
            const Obs_Epoch::Signal* signal = e.Signal_Of(s, t);
            // A type this satellite lacks still gets its line, filled from the default signal, so
            // every satellite takes the same number of lines.
            if (!signal) signal = &none;
            // The satellite's details stand on its first signal line only; the lines below are
            // indented to the same width.
            out += k ? std::string(sat_part.size(), ' ') : sat_part;
            fmt::format_to(std::back_inserter(out),
                           "  {:<3} {:15.3f} m {:16.3f} cyc {:11.3f} Hz  snr {:3.0f}  flag {:3d}\n",
                           record_naming::Signal_Name(t, glonass), signal->code, signal->phase,
                           signal->doppler, signal->strength, static_cast<int>(signal->flag));
        }
    }
}

void Position_Lines(Output_Format format, const Position_Fix& p, const Record_Head& head,
                    const std::string& receiver, std::string& out) {
    using Details = APositionBlock::Details;
    const double* xyz = p.xyz;
    // The flags tell which details this fix carries. Those not flagged are omitted from both
    // formats, so a reader can tell a missing value from a zero.
    const Details& d = p.details;
    if (format == Output_Format::Json_Lines) {
        Json_Line line(out);
        Json_Head(line, head, receiver);
        line.Field("week", p.week)
            .Field("sec", p.sec)
            .Field("x", xyz[0])
            .Field("y", xyz[1])
            .Field("z", xyz[2]);
        // The receiver sends these as single precision.
        if (d.flags & Details::CLOCK_OFFSET)
            line.Field("clock_offset", static_cast<float>(d.clock_offset));
        if (d.flags & Details::CLOCK_DRIFT)
            line.Field("clock_drift", static_cast<float>(d.clock_drift));
        if (d.flags & Details::VELOCITY)
            line.Field("vx", static_cast<float>(d.velocity[0]))
                .Field("vy", static_cast<float>(d.velocity[1]))
                .Field("vz", static_cast<float>(d.velocity[2]));
        if (d.flags & Details::PDOP) line.Field("pdop", d.pdop);
        if (d.flags & Details::SITE) line.Field("site", d.site);
        line.End();
        return;
    }
    fmt::format_to(std::back_inserter(out),
                   "{}week {:4d} sec {:13.3f}  x {:14.3f} y {:14.3f} z {:14.3f} m",
                   Text_Head(head, receiver), p.week, p.sec, xyz[0], xyz[1], xyz[2]);
    if (d.flags & Details::CLOCK_OFFSET)
        fmt::format_to(std::back_inserter(out), "  clock {:12.3f} m", d.clock_offset);
    if (d.flags & Details::CLOCK_DRIFT)
        fmt::format_to(std::back_inserter(out), "  drift {:9.3f} m/s", d.clock_drift);
    if (d.flags & Details::VELOCITY)
        fmt::format_to(std::back_inserter(out), "  v {:8.3f} {:8.3f} {:8.3f} m/s", d.velocity[0],
                       d.velocity[1], d.velocity[2]);
    if (d.flags & Details::PDOP) fmt::format_to(std::back_inserter(out), "  pdop {:5.2f}", d.pdop);
    // The site is free text, so it is escaped before it goes into a text line.
    if (d.flags & Details::SITE)
        fmt::format_to(std::back_inserter(out), "  site {}", Report_Display::Escaped(d.site));
    out += '\n';
}

}  // namespace

void Block_Output::Append(Posted_Block& block, std::string& out,
                          const std::string& receiver) const {
    const bool json = format_ == Output_Format::Json_Lines;
    const char* type = record_naming::Record_Type(block.Kind());
    // Checked before the block is converted, to spare that work for unwanted types. The Append_
    // methods check again because they can be called directly.
    if (!filter_.Type_Wanted(type)) return;
    // Each case casts Data_Block to the class that belongs to its kind. The casts are unchecked,
    // so a new kind must be paired with the class its blocks really hold.
    switch (block.Kind()) {
        case Block_Kind::Observation:
            // A block that yields no observation data writes nothing.
            if (ARawObsBlock* obs = block.Obs_Block())
                Append_Observation(block_records::Epoch_Of(*obs), out, receiver);
            return;
        case Block_Kind::Position:
            Append_Position(
                block_records::Fix_Of(*static_cast<APositionBlock*>(block.Data_Block())), out,
                receiver);
            return;
        case Block_Kind::Ephemeris:
            Append_Record(static_cast<ARawEphBlock*>(block.Data_Block())->Record(), out, receiver);
            return;
        case Block_Kind::Glonass_Ephemeris:
            Append_Record(static_cast<ARawEphGloBlock*>(block.Data_Block())->Record(), out,
                          receiver);
            return;
        case Block_Kind::Almanac:
            Append_Record(static_cast<ARawAlmBlock*>(block.Data_Block())->Record(), out, receiver);
            return;
        case Block_Kind::Ionosphere:
            Append_Record(static_cast<AIonoRawBlock*>(block.Data_Block())->Record(), out, receiver);
            return;
        case Block_Kind::Utc:
            Append_Record(static_cast<AUTCTimeBlock*>(block.Data_Block())->Record(), out, receiver);
            return;
        case Block_Kind::Voltage: {
            const Voltage_Data& v = static_cast<AVoltageBlock*>(block.Data_Block())->Record();
            if (!filter_.Time_Wanted(v.time)) return;
            const Record_Head head{type, "VOLT", "", v.time};
            // Holds the count between 0 and the array size, so a negative or too large count
            // cannot lead the reads outside volts.
            int n = std::max(0, std::min(v.count, Voltage_Data::MAX_VOLTAGES));
            if (json) {
                Json_Line line(out);
                Json_Head(line, head, receiver);
                line.Field("time", v.time).Array("volts", v.volts, static_cast<size_t>(n));
                line.End();
            } else {
                out += Text_Head(head, receiver);
                for (int i = 0; i < n; ++i)
                    fmt::format_to(std::back_inserter(out), " {:8.3f} V", v.volts[i]);
                out += '\n';
            }
            return;
        }
        case Block_Kind::Met_Tilt: {
            auto* m = static_cast<AMetTiltData*>(block.Data_Block());
            // These sensor records have no satellite, so only the time filter applies besides the
            // type.
            if (!filter_.Time_Wanted(m->RSec())) return;
            const Record_Head head{type, "MET", "", m->RSec()};
            if (json) {
                Json_Line line(out);
                Json_Head(line, head, receiver);
                line.Field("time", m->RSec())
                    .Field("text1", m->First_Text().GetString())
                    .Field("text2", m->Second_Text().GetString());
                line.End();
            } else {
                // The two texts are quoted, which makes empty ones and outer blanks visible, and
                // escaped so they cannot break the line.
                fmt::format_to(std::back_inserter(out), "{}'{}' '{}'\n", Text_Head(head, receiver),
                               Report_Display::Escaped(m->First_Text().GetString()),
                               Report_Display::Escaped(m->Second_Text().GetString()));
            }
            return;
        }
        case Block_Kind::Weather: {
            auto* w = static_cast<AWeatherData*>(block.Data_Block());
            if (!filter_.Time_Wanted(w->Rtime())) return;
            const Record_Head head{type, "WTHR", "", w->Rtime()};
            if (json) {
                Json_Line line(out);
                Json_Head(line, head, receiver);
                line.Field("time", w->Rtime())
                    .Field("temperature", w->Temperatur())
                    .Field("humidity", w->Humidity())
                    .Field("pressure", w->Pressure());
                line.End();
            } else {
                fmt::format_to(
                    std::back_inserter(out),
                    "{}temperature {:7.2f} C  humidity {:5.1f} %  pressure {:8.2f} mbar\n",
                    Text_Head(head, receiver), w->Temperatur(), w->Humidity(), w->Pressure());
            }
            return;
        }
        case Block_Kind::Tilt: {
            auto* t = static_cast<ATiltData*>(block.Data_Block());
            if (!filter_.Time_Wanted(t->RSec())) return;
            const Record_Head head{type, "TILT", "", t->RSec()};
            if (json) {
                Json_Line line(out);
                Json_Head(line, head, receiver);
                line.Field("time", t->RSec())
                    .Field("tilt_x", t->Tilt_X_EastWest())
                    .Field("tilt_y", t->Tilt_Y_NorthSouth());
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out), "{}x {:9.4f}  y {:9.4f}\n",
                               Text_Head(head, receiver), t->Tilt_X_EastWest(),
                               t->Tilt_Y_NorthSouth());
            }
            return;
        }
        case Block_Kind::Waas: {
            auto* w = static_cast<AWAASData*>(block.Data_Block());
            const Record_Head head{type, "WAAS", Sat_Of_Sv(w->Sat()), w->RSec()};
            // Here the satellite filter looks at the sender of the message; the satellites listed
            // in its corrections are not filtered.
            if (!filter_.Time_Wanted(head.time) || !filter_.Sat_Wanted(head.sat)) return;
            if (json) {
                Json_Line line(out);
                Json_Head(line, head, receiver);
                line.Field("time", w->RSec()).Field("prn", w->Sat()).Field("message", w->Message());
                line.Open_Array("corrections");
                // JSON lists every correction with both the raw number and the satellite name,
                // while the text form gives only how many there are.
                for (int i = 0; i < w->NumSat(); ++i) {
                    line.Open_Object();
                    line.Field("sv", w->Id(i))
                        .Field("sat", Sat_Of_Sv(w->Id(i)))
                        .Field("prc", w->Prc(i))
                        .Field("udrei", w->Udre(i))
                        .Field("degradation", w->DegF(i));
                    line.Close_Object();
                }
                line.Close_Array();
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out), "{}message {:2d}  corrections {}\n",
                               Text_Head(head, receiver), w->Message(), w->NumSat());
            }
            return;
        }
    }
}

void Block_Output::Append_Observation(const Obs_Epoch& e, std::string& out,
                                      const std::string& receiver) const {
    // Static, so the type name is looked up on the first call and not again for each epoch.
    static const char* const type = record_naming::Record_Type(Block_Kind::Observation);
    if (!filter_.Type_Wanted(type)) return;
    // Week and seconds become one count of GPS seconds: week 2000, second 345600 gives 1209600000
    // + 345600 = 1209945600. The time filter and the date text both use it.
    const Record_Head head{type, "OBS", "", e.week * WEEK + e.sec};
    if (!filter_.Time_Wanted(head.time)) return;
    int sats[Obs_Epoch::MAX_SATELLITES];
    int count = 0;
    // Bounds the loop by the array size, which also keeps the index list below from overflowing,
    // as it has the same length.
    const int in_epoch = std::clamp(e.sat_count, 0, Obs_Epoch::MAX_SATELLITES);
    // Collects the indexes of the wanted satellites without copying their data. If the second and
    // fifth of five pass, sats starts with 1, 4 and count is 2.
    for (int s = 0; s < in_epoch; ++s)
        if (filter_.Sat_Wanted(obs_json::Sat_Name(e.sats[s].number))) sats[count++] = s;
    // An epoch emptied by a satellite filter is dropped, but one that has no satellites of its own
    // is still written when no such filter is set.
    if (count == 0 && filter_.Filters_Sats()) return;
    if (format_ == Output_Format::Json_Lines)
        Obs_Json(e, head, sats, count, receiver, out);
    else
        Obs_Text(e, head, sats, count, receiver, out);
}

void Block_Output::Append_Position(const Position_Fix& fix, std::string& out,
                                   const std::string& receiver) const {
    static const char* const type = record_naming::Record_Type(Block_Kind::Position);
    if (!filter_.Type_Wanted(type)) return;
    // The same time scale as for observations, so the two records of one epoch share the cached
    // date.
    const Record_Head head{type, "POS", "", fix.week * WEEK + fix.sec};
    if (filter_.Time_Wanted(head.time)) Position_Lines(format_, fix, head, receiver, out);
}

// The navigation records: head, filter, lines.
template <typename Record>
void Block_Output::Navigation_Lines(Block_Kind kind, const char* label, std::string sat,
                                    double time, const Record& record, int text_lines,
                                    const std::string& receiver, std::string& out) const {
    const char* type = record_naming::Record_Type(kind);
    // All three filters are asked before sat is moved into the head below; after that it must not
    // be read.
    if (!filter_.Type_Wanted(type) || !filter_.Sat_Wanted(sat) || !filter_.Time_Wanted(time))
        return;
    Record_Lines(format_, Record_Head{type, label, std::move(sat), time}, record, text_lines,
                 receiver, out);
}

void Block_Output::Append_Record(const KeplerData& r, std::string& out,
                                 const std::string& receiver) const {
    // The satellite is written as G and two digits, so prn 5 becomes G05. The time is built from
    // the record's week and time of week, and the text form spreads over 3 lines.
    Navigation_Lines(Block_Kind::Ephemeris, "EPH", fmt::format("G{:02d}", r.prn),
                     r.week * WEEK + r.tow, r, 3, receiver, out);
}

void Block_Output::Append_Record(const GlonassEph& r, std::string& out,
                                 const std::string& receiver) const {
    // The satellite name comes from the slot here, and the time is trecv as it stands, with no
    // week to add.
    Navigation_Lines(Block_Kind::Glonass_Ephemeris, "GEPH",
                     record_naming::Sat_Of_Glonass_Slot(r.slot), r.trecv, r, 2, receiver, out);
}

void Block_Output::Append_Record(const almanac& r, std::string& out,
                                 const std::string& receiver) const {
    // Named through Sat_Of_Sv, not with a fixed G as ephemerides are.
    Navigation_Lines(Block_Kind::Almanac, "ALM", Sat_Of_Sv(r.prn), r.trecv, r, 2, receiver, out);
}

void Block_Output::Append_Record(const IONOT& r, std::string& out,
                                 const std::string& receiver) const {
    // The record belongs to no satellite: the empty name keeps "sat" out of the JSON head and
    // leaves its text column blank.
    Navigation_Lines(Block_Kind::Ionosphere, "IONO", "", r.time, r, 1, receiver, out);
}

void Block_Output::Append_Record(const UTCT& r, std::string& out,
                                 const std::string& receiver) const {
    Navigation_Lines(Block_Kind::Utc, "UTC", "", r.time, r, 1, receiver, out);
}

// Reports bypass the common head: they carry no receiver, satellite or date, and only the type
// filter can hold them back.
void Block_Output::Append_Report(const Report& r, std::string& out) const {
    if (!filter_.Type_Wanted("report")) return;
    if (format_ == Output_Format::Json_Lines) {
        Json_Line line(out);
        line.Begin("report")
            .Field("number", r.number)
            .Field("status", r.status)
            .Field("code", r.code)
            .Field("source", r.file)
            .Field("text", r.text);
        line.End();
        return;
    }
    // Number, code and source are padded to line up in columns. Source and text are escaped here,
    // while the JSON branch passes them to Field as they are.
    fmt::format_to(std::back_inserter(out), "REP  #{:<5d} status {} code {:3d} {:<16} {}\n",
                   r.number, r.status, r.code, Report_Display::Escaped(r.file),
                   Report_Display::Escaped(r.text));
}
