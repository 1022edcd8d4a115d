/*
 * Builds the header text of a RINEX observation file. Obs_Header picks a table of functions by
 * version and calls them in order; each appends its lines, or none, to one shared string reached
 * through Parts. The content comes from the options, from the summary of the epochs and from the
 * context gathered outside them. Nothing is kept between calls, so Obs_File can build one header
 * early for its length and another at the end. Which lines appear depends on the data, so the two
 * can differ in length.
 */
#include "rinex/obs_header.h"

#include <cmath>
#include <cstring>

#include "rinex/calendar.h"
#include "rinex/fixed_fields.h"
#include "rinex/header_lines.h"

namespace rinex {

namespace {

// What every line of the header is made from.
struct Parts {
    // References only: a Parts is valid just while Obs_Header runs.
    const Options& options;
    const Obs_Summary& summary;
    const Obs_Header_Context& context;
    std::string& out;
};

using Line_Maker = void (*)(const Parts&);

// With neither system seen GPS is assumed, so a version 3 header still lists the types of one
// system. Version falls back to GPS in the same case, and the two have to agree.
bool Has_System(const Obs_Summary& s, char system) {
    return system == 'G' ? s.has_gps || !s.has_glonass : s.has_glonass;
}

const std::vector<Obs_Type>& Types_Of(const Obs_Summary& s, char system) {
    return system == 'R' ? *s.types_r : *s.types_g;
}

// Takes 51 columns: five integers of 6, the seconds in 13, 5 blanks and the name of the time
// system.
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

std::string Format_Clock_Time(double gps_seconds) {
    // floor drops the fraction before the split, so 7.9 s into a minute prints as 07.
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

std::string Satellite_Id(char system, int number) {
    char id[3] = {system};
    fields::Int_Zero(id + 1, number, 2);
    // id has no terminating zero, so its length is given: slot 5 becomes R05.
    return std::string(id, 3);
}

void Version(const Parts& p) {
    const Obs_Summary& s = p.summary;
    const bool v2 = p.options.version == 2;
    // The system names of each version: mixed, GLONASS, GPS.
    static const char* const NAMES[2][3] = {{"M (MIXED)", "R (GLONASS)", "G (GPS)"},
                                            {"M: Mixed", "R: GLONASS", "G: GPS"}};
    // Picks the column of NAMES: 0 for both systems, 1 for GLONASS alone, 2 for GPS alone or for
    // no satellite at all.
    const int system = s.has_gps && s.has_glonass ? 0 : s.has_glonass ? 1 : 2;
    // The fields add up to 60 columns (9 + 11 + 20 + 20); in a RINEX header the label starts right
    // after them.
    Header_Line(p.out,
                Line_Fields()
                    .Fixed(v2 ? 2.11 : 3.04, 9, 2)
                    .Blanks(11)
                    .Text("OBSERVATION DATA", 20)
                    .Text(NAMES[v2 ? 0 : 1][system], 20)
                    .Get(),
                "RINEX VERSION / TYPE");
}

void Program(const Parts& p) {
    Program_Line(p.out, p.options.program, p.options.run_by, p.options.created);
}

// Tells the reader how the values were made. Several of these lines depend on what happened during
// the run, such as a wrapped phase or a clock jump, so they can appear after the room for the
// header was measured.
void Comments(const Parts& p) {
    const Options& o = p.options;
    std::string& out = p.out;
    Comment_Lines(out, o.observables.code == observables::Code_Mode::Smoothed
                           ? "CODES: RAW RANGE MINUS THE RECEIVER'S SMOOTHING CORRECTION"
                           : "CODES: RAW RANGES, NOT SMOOTHED");
    if (o.observables.clock == observables::Clock_Mode::Keep)
        Comment_Lines(out, "CLOCK: RECEIVER CLOCK AS SENT, 1-MS STEPS KEPT");
    else if (p.context.clock_steps_repaired)
        Comment_Lines(out, "CLOCK: 1-MS STEPS OF THE RECEIVER CLOCK REMOVED");
    // The choice between the two blocks is stated only for version 2 files of dual receivers.
    if (o.version == 2 && p.summary.dual)
        Comment_Lines(
            out, o.l1_from_p1 ? "L1, D1, S1 FROM THE P1 BLOCK" : "L1, D1, S1 FROM THE C/A BLOCK");
    if (p.summary.phase_wrapped)
        Comment_Lines(out, "PHASES BEYOND F14.3 LESS WHOLE MULTIPLES OF 10**9 CYCLES");
    // Jumps are held in seconds and printed in milliseconds: 0.001 gives 1.000000.
    for (const auto& jump : p.context.clock_jumps)
        Comment_Lines(out, "CLOCK JUMP " + Line_Fields().Fixed(jump.jump_s * 1e3, 12, 6).Get() +
                               " MS AT " + Format_Clock_Time(jump.gps_seconds) + " LEFT");
    // The count can exceed the jumps listed: with 12 counted and 10 listed, the line says 2 more.
    // The test also keeps the difference from being zero or wrapping around.
    if (p.context.clock_jump_count > p.context.clock_jumps.size())
        Comment_Lines(out, "AND " +
                               std::to_string(p.context.clock_jump_count -
                                              p.context.clock_jumps.size()) +
                               " MORE CLOCK JUMPS LEFT");
    for (const auto& comment : o.header.comments) Comment_Lines(out, comment);
}

// The name comes from the context and the number from the options; without a number its line is
// left out.
void Marker(const Parts& p) {
    Header_Line(p.out, p.context.marker, "MARKER NAME");
    if (!p.options.header.marker_number.empty())
        Header_Line(p.out, p.options.header.marker_number, "MARKER NUMBER");
}

void Marker_Type(const Parts& p) {
    const std::string& type = p.options.header.marker_type;
    Header_Line(p.out, type.empty() ? "GEODETIC" : type, "MARKER TYPE");
}

void Observer(const Parts& p) {
    const Header_Info& h = p.options.header;
    Header_Line(p.out, Line_Fields().Text(h.observer, 20).Text(h.agency, 40).Get(),
                "OBSERVER / AGENCY");
}

// Type and firmware given in the options win, and the identity sent by the receiver fills only
// those left empty. The serial number comes from the options alone.
void Receiver(const Parts& p) {
    const Header_Info& h = p.options.header;
    const Obs_Header_Context& c = p.context;
    std::string type = h.receiver_type, firmware = h.receiver_firmware;
    if (c.has_identity) {
        // The identity texts are arrays of fixed size that may be full without a terminating zero,
        // so strnlen bounds the read.
        const std::string model(c.identity.model,
                                strnlen(c.identity.model, sizeof c.identity.model));
        if (type.empty()) type = Receiver_Name(model);
        if (firmware.empty())
            firmware.assign(c.identity.firmware,
                            strnlen(c.identity.firmware, sizeof c.identity.firmware));
    }
    Header_Line(p.out,
                Line_Fields().Text(h.receiver_serial, 20).Text(type, 20).Text(firmware, 20).Get(),
                "REC # / TYPE / VERS");
}

void Antenna(const Parts& p) {
    const Header_Info& h = p.options.header;
    Header_Line(p.out, Line_Fields().Text(h.antenna_serial, 20).Text(h.antenna_type, 20).Get(),
                "ANT # / TYPE");
}

void Position(const Parts& p) {
    // The position from the options goes first, then that of the context, where Obs_File puts the
    // mean of the fixes if it has no other. With neither, zeros are written, so the line is always
    // there.
    const auto& xyz = p.options.header.position ? p.options.header.position : p.context.position;
    const std::array<double, 3> v = xyz ? *xyz : std::array<double, 3>{};
    Header_Line(p.out, Position_Fields(v), "APPROX POSITION XYZ");
}

void Antenna_Delta(const Parts& p) {
    const Header_Info& h = p.options.header;
    Header_Line(p.out,
                Line_Fields()
                    .Fixed(h.antenna_height, 14, 4)
                    .Fixed(h.antenna_east, 14, 4)
                    .Fixed(h.antenna_north, 14, 4)
                    .Get(),
                "ANTENNA: DELTA H/E/N");
}

void Wavelengths(const Parts& p) {
    // The second factor belongs to L2 and is 0 when the file has one frequency.
    Header_Line(p.out, Line_Fields().Int(1, 6).Int(p.summary.dual ? 1 : 0, 6).Get(),
                "WAVELENGTH FACT L1/2");
}

// The list is the very one Obs_File makes its fields from, so names and value columns agree in
// order. The count takes 6 columns and each type 6 more: eight types end at column 54.
void Types_2(const Parts& p) {
    const auto& types = *p.summary.types_2;
    Line_Fields f;
    f.Int(static_cast<long long>(types.size()), 6);
    for (const auto& t : types) f.Blanks(4).Text(t.name, 2);
    Header_Line(p.out, f.Get(), "# / TYPES OF OBSERV");
}

// One line for each system present, with its own list, as GPS and GLONASS rows may hold different
// types. The prefix takes 6 columns and each type 4: eight types end at column 38.
void Types_3(const Parts& p) {
    for (char sys : {'G', 'R'}) {
        if (!Has_System(p.summary, sys)) continue;
        const auto& types = Types_Of(p.summary, sys);
        Line_Fields f;
        f.Text(std::string(1, sys), 1).Blanks(2).Int(static_cast<long long>(types.size()), 3);
        for (const auto& t : types) f.Blanks(1).Text(t.name, 3);
        Header_Line(p.out, f.Get(), "SYS / # / OBS TYPES");
    }
}

void Strength_Unit(const Parts& p) {
    Header_Line(p.out, "DBHZ", "SIGNAL STRENGTH UNIT");
}

void Interval_And_Times(const Parts& p) {
    const Obs_Summary& s = p.summary;
    // The interval is 0 until two epochs lie a positive step apart; the line is then left out.
    if (s.interval_s > 0.0)
        Header_Line(p.out, Line_Fields().Fixed(s.interval_s, 10, 3).Get(), "INTERVAL");
    Header_Line(p.out, Time_Line(s.first_week, s.first_sow), "TIME OF FIRST OBS");
    Header_Line(p.out, Time_Line(s.last_week, s.last_sow), "TIME OF LAST OBS");
}

// Each phase type gets a line with a shift of zero, in the order of Types_3.
void Phase_Shifts(const Parts& p) {
    for (char sys : {'G', 'R'}) {
        if (!Has_System(p.summary, sys)) continue;
        for (const auto& t : Types_Of(p.summary, sys))
            if (t.quantity == Quantity::Phase)
                Header_Line(p.out,
                            Line_Fields()
                                .Text(std::string(1, sys), 1)
                                .Blanks(1)
                                .Text(t.name, 3)
                                .Blanks(1)
                                .Fixed(0.0, 8, 5)
                                .Get(),
                            "SYS / PHASE SHIFT");
    }
}

// Every GLONASS satellite of the file with its frequency number: from its
// ephemeris, else from the almanac; one without either is named in a
// COMMENT instead.
void Glonass_Slots(const Parts& p) {
    if (!p.summary.has_glonass) return;
    const Obs_Header_Context& c = p.context;
    std::vector<std::pair<int, int>> known;
    std::vector<int> unknown;
    for (int slot : p.summary.glonass_slots) {
        // The ephemeris is asked first and the almanac only when it has no entry, so the two never
        // mix for one slot.
        auto it = c.glonass_channels.find(slot);
        if (it == c.glonass_channels.end()) {
            it = c.almanac_channels.find(slot);
            if (it == c.almanac_channels.end()) {
                unknown.push_back(slot);
                continue;
            }
        }
        known.emplace_back(slot, it->second);
    }
    Line_Fields f;
    // The count covers the known slots only, since those without a frequency number get no entry
    // in the list.
    f.Int(static_cast<long long>(known.size()), 3).Blanks(1);
    int on_line = 0;
    for (const auto& [slot, channel] : known) {
        // The prefix of 4 columns and eight entries of 7 fill 60. The test comes before the entry,
        // so 8 slots stay on one line and 17 give lines of 8, 8 and 1. Later lines start with 4
        // blanks in place of the count.
        if (on_line == 8) {
            Header_Line(p.out, f.Get(), "GLONASS SLOT / FRQ #");
            f = Line_Fields();
            f.Blanks(4);
            on_line = 0;
        }
        f.Text(Satellite_Id('R', slot), 3).Blanks(1).Int(channel, 2).Blanks(1);
        ++on_line;
    }
    // Writes the last, perhaps partly filled line. With no known slot it is the only one and shows
    // a count of 0.
    Header_Line(p.out, f.Get(), "GLONASS SLOT / FRQ #");
    for (int slot : unknown)
        Comment_Lines(p.out, Satellite_Id('R', slot) +
                                 ": FREQUENCY NUMBER UNKNOWN (NO EPHEMERIS, NO ALMANAC)");
    Line_Fields biases;
    // The codes are named and their values left blank, 13 columns each.
    for (const char* code : {"C1C", "C1P", "C2C", "C2P"}) biases.Blanks(1).Text(code, 3).Blanks(9);
    Header_Line(p.out, biases.Get(), "GLONASS COD/PHS/BIS");
}

void Leap_Seconds(const Parts& p) {
    // 0 leaves the line out. A value that arrives late thus adds a line to the header.
    if (p.context.leap_seconds != 0)
        Header_Line(p.out, Line_Fields().Int(p.context.leap_seconds, 6).Get(), "LEAP SECONDS");
}

void End(const Parts& p) {
    Header_Line(p.out, "", "END OF HEADER");
}

// The order here is the order in the file. RINEX wants the version line first and the end line
// last; a new line goes between them.
const Line_Maker VERSION_2_LINES[] = {
    Version,  Program,       Comments,    Marker,  Observer,           Receiver,     Antenna,
    Position, Antenna_Delta, Wavelengths, Types_2, Interval_And_Times, Leap_Seconds, End};

// Version 3 lists the types by system and adds the marker type, strength unit, phase shifts and
// GLONASS lines; the wavelength factors are in the version 2 table only.
const Line_Maker VERSION_3_LINES[] = {Version,
                                      Program,
                                      Comments,
                                      Marker,
                                      Marker_Type,
                                      Observer,
                                      Receiver,
                                      Antenna,
                                      Position,
                                      Antenna_Delta,
                                      Types_3,
                                      Strength_Unit,
                                      Interval_And_Times,
                                      Phase_Shifts,
                                      Glonass_Slots,
                                      Leap_Seconds,
                                      End};

}  // namespace

// Three fields of 14 columns. It stands outside the unnamed namespace because Obs_File::New_Site
// uses it too, so a position looks the same in the header and in an event.
std::string Position_Fields(const std::array<double, 3>& xyz) {
    return Line_Fields().Fixed(xyz[0], 14, 4).Fixed(xyz[1], 14, 4).Fixed(xyz[2], 14, 4).Get();
}

std::string Obs_Header(const Options& options, const Obs_Summary& summary,
                       const Obs_Header_Context& context) {
    std::string out;
    // parts holds a reference to out, so what the makers append is what is returned.
    const Parts parts{options, summary, context, out};
    if (options.version == 2)
        for (Line_Maker line : VERSION_2_LINES) line(parts);
    else
        for (Line_Maker line : VERSION_3_LINES) line(parts);
    return out;
}

}  // namespace rinex
