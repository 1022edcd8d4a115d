/*
 * Builds an SVG document as text. The constructor writes the head with size, title and white
 * background; each shape call appends an element to the body and returns the object, so calls can
 * be chained. Finish joins the two and ends the groups still open. SVG paints in document order,
 * so the order of calls decides what covers what. Numbers pass through N and strings through
 * Escape on their way into the text.
 */
#include "qc/svg.h"

#include <fmt/format.h>

namespace qc {

namespace {
// A coordinate to a tenth of a pixel, without trailing zeros.
std::string N(double v) {
    std::string s = fmt::format("{:.1f}", v);
    // 12.04 becomes "12.0" and then "12", while 12.3 keeps its digit. The length is tested first
    // because size() - 2 would wrap around on a shorter string.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    // A small negative such as -0.04 is formatted as "-0.0" and cut to "-0" above.
    if (s == "-0") s = "0";
    return s;
}
}  // namespace

Svg::Svg(double width, double height, const std::string& id, const std::string& title) {
    // The viewBox repeats width and height, so one unit of the drawing calls is one pixel at the
    // picture's own size.
    head_ = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"{}\" width=\"{}\" height=\"{}\" "
        "viewBox=\"0 0 {} {}\" font-family=\"Helvetica, Arial, sans-serif\">\n<title>{}</title>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n",
        Escape(id), N(width), N(height), N(width), N(height), Escape(title));
}

std::string Svg::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the & of an entity just written is not escaped again. Quotes are
    // replaced too, since the same function serves attribute values.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // dropped, which would break UTF-8 text such as the degree sign. A carriage return is
            // dropped.
            default:
                // Control characters have no place in XML text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') out += c;
        }
    }
    return out;
}

Svg& Svg::Line(double x1, double y1, double x2, double y2, const std::string& stroke, double width,
               const std::string& dash) {
    // An empty dash leaves the stroke-dasharray attribute out, and the line is solid.
    body_ += fmt::format(
        "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" "
        "stroke-width=\"{}\"{}/>\n",
        N(x1), N(y1), N(x2), N(y2), Escape(stroke), N(width),
        dash.empty() ? "" : " stroke-dasharray=\"" + Escape(dash) + "\"");
    return *this;
}

Svg& Svg::Rect(double x, double y, double w, double h, const std::string& fill,
               const std::string& stroke) {
    // SVG allows no negative width or height, so these are written as 0 and the rectangle does not
    // show.
    body_ += fmt::format(
        "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" stroke=\"{}\"/>\n", N(x),
        N(y), N(w > 0 ? w : 0), N(h > 0 ? h : 0), Escape(fill), Escape(stroke));
    return *this;
}

Svg& Svg::Circle(double cx, double cy, double r, const std::string& fill,
                 const std::string& stroke) {
    body_ += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\" stroke=\"{}\"/>\n",
                         N(cx), N(cy), N(r), Escape(fill), Escape(stroke));
    return *this;
}

Svg& Svg::Polyline(const Points& points, const std::string& stroke, double width) {
    // One point makes no line. The test also ensures that list is not empty when its last space is
    // removed below.
    if (points.size() < 2) return *this;
    std::string list;
    for (const auto& [x, y] : points) list += N(x) + "," + N(y) + " ";
    list.pop_back();
    body_ += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" "
        "stroke-linejoin=\"round\"/>\n",
        list, Escape(stroke), N(width));
    return *this;
}

Svg& Svg::Polygon(const Points& points, const std::string& fill) {
    // Fewer than three points enclose no area. SVG closes the outline itself, so the first point
    // need not be given again.
    if (points.size() < 3) return *this;
    std::string list;
    for (const auto& [x, y] : points) list += N(x) + "," + N(y) + " ";
    list.pop_back();
    body_ += fmt::format("<polygon points=\"{}\" fill=\"{}\"/>\n", list, Escape(fill));
    return *this;
}

Svg& Svg::Text(double x, double y, const std::string& text, double size, const std::string& anchor,
               const std::string& fill) {
    body_ += fmt::format(
        "<text x=\"{}\" y=\"{}\" font-size=\"{}\" text-anchor=\"{}\" "
        "fill=\"{}\">{}</text>\n",
        N(x), N(y), N(size), Escape(anchor), Escape(fill), Escape(text));
    return *this;
}

Svg& Svg::Open_Group(const std::string& cls, const std::string& name) {
    ++open_groups_;
    if (name.empty()) {
        body_ += fmt::format("<g class=\"{}\">\n", Escape(cls));
    } else {
        // The title is the group's first child, which browsers show as the tooltip for the shapes
        // inside.
        body_ += fmt::format("<g class=\"{}\" data-satellite=\"{}\"><title>{}</title>\n",
                             Escape(cls), Escape(name), Escape(name));
    }
    return *this;
}

Svg& Svg::Close_Group() {
    // A close without an open group is ignored, so end tags cannot outnumber the start tags.
    if (open_groups_ > 0) {
        --open_groups_;
        body_ += "</g>\n";
    }
    return *this;
}

std::string Svg::Finish() const {
    // Open groups are ended in this copy only; the object stays as it was, and drawing may go on
    // after a call.
    std::string out = head_ + body_;
    for (int i = 0; i < open_groups_; ++i) out += "</g>\n";
    return out + "</svg>\n";
}

}  // namespace qc
