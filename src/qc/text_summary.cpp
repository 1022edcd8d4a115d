/*
 * Turns a session report into fixed-width text. Text_Summary lets Header append the labelled rows,
 * then adds the satellite table, a note on the mask where it applies, and the line from Sum_Line,
 * which can also be had alone. The small formatters give a missing value the same width as a
 * present one, so the columns stay in line. The report is only read, and its counts and optional
 * values decide which rows and figures appear.
 */
#include "qc/text_summary.h"

#include <fmt/format.h>

#include "decode/ashtech/raw_epoch_sink.h"
#include "qc/calendar.h"

namespace qc {

namespace {

// Year, month and day as two digits each, then the time without its seconds: 5 January 2024,
// 07:30:59 gives "24 01 05 07:30".
std::string Short_Date(double t) {
    const Calendar_Time c = Calendar_Of(t);
    return fmt::format("{:02} {:02} {:02} {:02}:{:02}", c.year % 100, c.month, c.day, c.hour,
                       c.minute);
}

// A count of 0 gives a dash, so that a missing figure is not taken for a perfect 0.000. With width
// 7, 0.312 becomes two spaces and "0.312", the dash six spaces and "-".
std::string Figure(const Rms_Figure& f, int width) {
    return f.count ? fmt::format("{:{}.3f}", f.rms, width) : fmt::format("{:>{}}", "-", width);
}

std::string Strength(const Mean_Sigma& s) {
    return s.count ? fmt::format("{:5.1f}", s.mean) : fmt::format("{:>5}", "-");
}

void Header(const Session_Report& r, std::string& out) {
    // The value starts at column 17; a longer label is not cut but pushes it right. An empty label
    // makes the row read as a continuation of the one above.
    auto row = [&out](const char* name, const std::string& value) {
        out += fmt::format("{:<16}{}\n", name, value);
    };
    row("Site", r.site.empty() ? "(none)" : r.site);
    std::string receiver = r.receiver.empty() ? "(not identified)" : Receiver_Name(r.receiver);
    if (!r.board.empty()) receiver += " board " + r.board;
    row("Receiver", receiver);
    row("Firmware", r.firmware.empty() ? "(unknown)" : r.firmware);
    row("Antenna height",
        r.antenna_height_m ? fmt::format("{:.4f} m", *r.antenna_height_m) : "(not given)");
    // The times are in seconds, hence the division for hours.
    row("Span", fmt::format("{} to {} GPS, {:.2f} h", Iso_Time(r.first), Iso_Time(r.last),
                            (r.last - r.first) / 3600.0));
    row("Interval", fmt::format("{:g} s", r.interval));
    row("Epochs", fmt::format("{} of {} expected", r.epochs_present, r.epochs_expected));
    for (const Gap& g : r.gaps)
        row("  gap", fmt::format("after {} for {:g} s", Iso_Time(g.start), g.length_s));
    row("Elevation mask", fmt::format("{:g} deg, elevations from {}", r.mask_deg,
                                      r.ephemerides ? "broadcast ephemerides" : "the receiver"));
    const Clock_Report& c = r.clock;
    row("Clock", fmt::format("offset {:.9f} s to {:.9f} s, drift {:.3e} s/s", c.offset_first_s,
                             c.offset_last_s, c.drift));
    // The count comes first, then a colon before the first step and commas between the others: "2:
    // +1 ms at ..., -1 ms at ...". step_ms is read with the index of step_times, so it must have
    // at least as many entries.
    std::string steps = fmt::format("{}", c.step_times.size());
    for (std::size_t i = 0; i < c.step_times.size(); ++i)
        steps +=
            fmt::format("{} {:+} ms at {}", i ? "," : ":", c.step_ms[i], Iso_Time(c.step_times[i]));
    row("  1-ms steps", steps);
    const Position_Report& p = r.position;
    // Without fixes the mean and scatter have no meaning, so all position rows are left out.
    if (p.count) {
        row("Position",
            fmt::format("X {:.3f} Y {:.3f} Z {:.3f} m (mean of {})", p.x, p.y, p.z, p.count));
        row("", fmt::format("lat {:.7f} lon {:.7f} h {:.3f} m", p.lat_deg, p.lon_deg, p.height_m));
        row("  scatter",
            fmt::format("N {:.3f} E {:.3f} U {:.3f} m", p.sigma_north, p.sigma_east, p.sigma_up));
        if (p.distance_from_given)
            row("  from given", fmt::format("{:.3f} m", *p.distance_from_given));
    }
    // One occupation that stood still gets no list; two or more, or a single moving one, do.
    if (p.occupations.size() > 1 || (p.occupations.size() == 1 && p.occupations[0].moving)) {
        row("Occupations", fmt::format("{}", p.occupations.size()));
        for (const Occupation& o : p.occupations) {
            // Moving is tested before the fixes, so a moving occupation shows no coordinates even
            // if it has some.
            std::string where = o.moving ? "moving"
                                : o.fixes
                                    ? fmt::format("X {:.3f} Y {:.3f} Z {:.3f} m", o.x, o.y, o.z)
                                    : "no fix";
            // The pointer from c_str() belongs to a temporary string, which lives until row has
            // returned; row has copied the text into out by then.
            row(fmt::format("  {}", o.site.empty() ? "(none)" : o.site).c_str(),
                fmt::format("{} to {}, {} epochs, {}", Iso_Time(o.first), Iso_Time(o.last),
                            o.epochs, where));
        }
    }
    for (const auto& [reason, count] : r.rejected)
        row("Rejected", fmt::format("{} {}", count, reason));
    std::string reports;
    // Each report is written as number x count, as in "1x20, 3x4"; the comma depends on reports
    // already holding text.
    for (const auto& [number, count] : r.reports)
        reports += fmt::format("{}{}x{}", reports.empty() ? "" : ", ", number, count);
    row("Reports", reports.empty() ? "none" : reports);
}

}  // namespace

std::string Sum_Line(const Session_Report& r) {
    // Observations per slip is the last column. With no slips the divisor is 1, so 12000
    // observations show as 12000; 5 slips give 2400.
    const std::size_t slips_or_one = r.slips ? r.slips : 1;
    return fmt::format("SUM {} {} {:5.2f} {:5g} {:6} {:6} {:3.0f} {} {} {:6}", Short_Date(r.first),
                       Short_Date(r.last), (r.last - r.first) / 3600.0, r.interval,
                       r.observations_expected, r.observations_have, r.Percent(), Figure(r.mp1, 5),
                       Figure(r.mp2, 5), r.observations_have / slips_or_one);
}

std::string Text_Summary(const Session_Report& r) {
    std::string out;
    Header(r, out);
    out += fmt::format("\n{:<4} {:>6} {:>6} {:>6} {:>6} {:>5} {:>7} {:>7} {:>5} {:>5}\n", "SAT",
                       "epochs", "expt", "have", "%", "slips", "MP1 m", "MP2 m", "S1", "S2");
    bool below = false;
    for (const Satellite_Report& s : r.satellites) {
        // A satellite that never rose above the mask has no percentage.
        const std::string percent = s.Percent() ? fmt::format("{:6.1f}", *s.Percent()) : "  mask";
        // One satellite with nothing expected is enough to bring the explaining note under the
        // table.
        below = below || !s.expected;
        out += fmt::format("{:<4} {:6} {:6} {:6} {} {:5} {} {} {} {}\n", s.name, s.epochs,
                           s.expected, s.have, percent, s.slips.size(), Figure(s.mp1, 7),
                           Figure(s.mp2, 7), Strength(s.s1), Strength(s.s2));
    }
    if (below) out += "mask: below the elevation mask throughout\n";
    // These headings are spaced by hand to fit the widths in Sum_Line, so a change to one needs
    // the other.
    out += "\n     first epoch    last epoch    hrs    dt  #expt  #have   %   mp1   mp2 o/slps\n";
    out += Sum_Line(r) + "\n";
    return out;
}

}  // namespace qc
