/*
 * Builds one HTML page as a string from a session report and a list of pictures. Index_Html sets
 * the order: the table of facts, the summary line as preformatted text, the satellite table, then
 * one figure per picture. The table helpers return finished markup that is appended as it is, so
 * names and other text from the report go through Svg::Escape before they enter it. No state is
 * kept between calls.
 */
#include "qc/html_page.h"

#include <fmt/format.h>

#include "decode/ashtech/raw_epoch_sink.h"
#include "qc/calendar.h"
#include "qc/svg.h"
#include "qc/text_summary.h"

namespace qc {

namespace {

const char* const STYLE = R"(
body { font-family: Helvetica, Arial, sans-serif; color: #222; margin: 24px; max-width: 1100px; }
h1 { font-size: 22px; margin-bottom: 4px; }
h2 { font-size: 17px; margin-top: 28px; border-bottom: 1px solid #ddd; padding-bottom: 4px; }
table { border-collapse: collapse; font-size: 13px; }
th, td { padding: 3px 9px; text-align: right; border-bottom: 1px solid #eee; }
th { background: #f3f5f8; }
td.name, th.name { text-align: left; }
pre { background: #f6f6f6; padding: 8px 12px; font-size: 13px; overflow-x: auto; }
.facts td { text-align: left; }
figure { margin: 12px 0 24px 0; }
figcaption { font-size: 13px; color: #555; margin-top: 4px; }
)";

// A count of zero means there is no figure at all, so the cell shows a dash instead of a
// misleading 0.000.
std::string Cell(const Rms_Figure& f) {
    return f.count ? fmt::format("{:.3f}", f.rms) : "–";
}

std::string Cell(const Mean_Sigma& s) {
    return s.count ? fmt::format("{:.1f}", s.mean) : "–";
}

std::string Facts(const Session_Report& r) {
    // Both arguments are escaped here, so callers pass plain text; escaping it beforehand would
    // show entities on the page.
    auto row = [](const std::string& name, const std::string& value) {
        return fmt::format("<tr><th class=\"name\">{}</th><td>{}</td></tr>\n", Svg::Escape(name),
                           Svg::Escape(value));
    };
    std::string out = "<table class=\"facts\">\n";
    out += row("Site", r.site);
    out += row("Receiver",
               Receiver_Name(r.receiver) + (r.firmware.empty() ? "" : ", firmware " + r.firmware));
    out += row("Span", Iso_Time(r.first) + " to " + Iso_Time(r.last) + " GPS");
    out += row("Interval", fmt::format("{:g} s", r.interval));
    out +=
        row("Epochs", fmt::format("{} of {} expected, {} gap{}", r.epochs_present,
                                  r.epochs_expected, r.gaps.size(), r.gaps.size() == 1 ? "" : "s"));
    out += row("Observations",
               fmt::format("{} of {} expected above {:g}° ({:.1f} %)", r.observations_have,
                           r.observations_expected, r.mask_deg, r.Percent()));
    out += row("Slips",
               fmt::format("{} ({} observations per slip)", r.slips, r.Observations_Per_Slip()));
    out += row("Multipath", fmt::format("MP1 {} m, MP2 {} m", Cell(r.mp1), Cell(r.mp2)));
    out += row("Clock steps", fmt::format("{}", r.clock.step_times.size()));
    // With a position count of zero the scatter has no meaning, so the row is left out rather than
    // filled with zeros.
    if (r.position.count)
        out += row("Position scatter",
                   fmt::format("N {:.3f} m, E {:.3f} m, U {:.3f} m", r.position.sigma_north,
                               r.position.sigma_east, r.position.sigma_up));
    return out + "</table>\n";
}

std::string Satellite_Table(const Session_Report& r) {
    std::string out =
        "<table>\n<tr><th class=\"name\">Satellite</th><th>epochs</th><th>expected</th>"
        "<th>have</th><th>%</th><th>slips</th><th>MP1 m</th><th>MP2 m</th><th>S1</th>"
        "<th>S2</th></tr>\n";
    // The arguments must keep the order of the ten header cells above. A satellite whose Percent()
    // holds no value gets words in that column instead of a number.
    for (const Satellite_Report& s : r.satellites)
        out += fmt::format(
            "<tr><td class=\"name\">{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
            "<td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
            Svg::Escape(s.name), s.epochs, s.expected, s.have,
            s.Percent() ? fmt::format("{:.1f}", *s.Percent()) : "below mask", s.slips.size(),
            Cell(s.mp1), Cell(s.mp2), Cell(s.s1), Cell(s.s2));
    return out + "</table>\n";
}

}  // namespace

std::string Index_Html(const Session_Report& r, const std::vector<Picture>& pictures) {
    // A session without a site name is titled "Quality of session", followed by the start time.
    std::string title = "Quality of " + (r.site.empty() ? std::string("session") : r.site) + ", " +
                        Iso_Time(r.first);
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<title>" + Svg::Escape(title) + "</title>\n<style>" + STYLE + "</style>\n</head>\n";
    out += "<body>\n<h1>" + Svg::Escape(title) + "</h1>\n";
    out += Facts(r);
    out += "<pre>" + Svg::Escape(Sum_Line(r)) + "</pre>\n";
    out += "<h2>Satellites</h2>\n" + Satellite_Table(r);
    // The picture goes in unescaped because it is markup to be drawn in place, so it must be well
    // formed by itself. The link works only if the picture is also stored under p.file, as seen
    // from the page.
    for (const Picture& p : pictures) {
        out += "<h2>" + Svg::Escape(p.title) + "</h2>\n<figure>\n" + p.svg;
        out += "<figcaption>Also as <a href=\"" + Svg::Escape(p.file) + "\">" +
               Svg::Escape(p.file) + "</a>.</figcaption>\n</figure>\n";
    }
    return out + "</body>\n</html>\n";
}

}  // namespace qc
