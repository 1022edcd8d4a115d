/*
 * Builds RINEX header lines and appends them to a string. Line_Fields grows its own text by one
 * field at a time and lets the functions of rinex::fields fill the new columns; Header_Line then
 * cuts or pads that content and adds the label and the newline.
 */
#include "rinex/header_lines.h"

#include "rinex/fixed_fields.h"

namespace rinex {

void Header_Line(std::string& out, std::string_view content, std::string_view label) {
    const size_t n = content.size() < 60 ? content.size() : 60;
    out.append(content.data(), n);
    out.append(60 - n, ' ');
    out.append(label.substr(0, 20));
    out += '\n';
}

void Comment_Lines(std::string& out, std::string_view text) {
    constexpr size_t WIDTH = 60;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Runs at least once, so an empty text still gives one blank COMMENT line.
    do {
        size_t n = text.size();
        if (n > WIDTH) {
            // The search includes index 60, so a word that ends exactly in column 60 stays whole.
            // The leading blanks are gone by now, so n is at least 1 and the loop moves on.
            const size_t space = text.rfind(' ', WIDTH);
            n = space == std::string_view::npos || space == 0 ? WIDTH : space;
        }
        std::string_view line = text.substr(0, n);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        Header_Line(out, line, "COMMENT");
        text.remove_prefix(n);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    } while (!text.empty());
}

void Program_Line(std::string& out, std::string_view program, std::string_view run_by,
                  std::time_t created) {
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &created);
#else
    gmtime_r(&created, &tm);
#endif
    char date[32];
    // This makes 19 characters, within the 20 columns of the date field.
    std::strftime(date, sizeof date, "%Y%m%d %H%M%S UTC", &tm);
    Header_Line(out, Line_Fields().Text(program, 20).Text(run_by, 20).Text(date, 20).Get(),
                "PGM / RUN BY / DATE");
}

// The pointer holds only until the next Grow, which may move the text, so each method fills its
// field at once.
char* Line_Fields::Grow(int width) {
    const size_t at = text_.size();
    text_.resize(at + width);
    return text_.data() + at;
}

Line_Fields& Line_Fields::Text(std::string_view text, int width) {
    fields::Text(Grow(width), text, width);
    return *this;
}
Line_Fields& Line_Fields::Int(long long value, int width) {
    fields::Int(Grow(width), value, width);
    return *this;
}
Line_Fields& Line_Fields::Fixed(double value, int width, int decimals) {
    fields::Fixed(Grow(width), value, width, decimals);
    return *this;
}
Line_Fields& Line_Fields::Exponent(double value, int width, int decimals) {
    fields::Exponent(Grow(width), value, width, decimals);
    return *this;
}
Line_Fields& Line_Fields::Blanks(int width) {
    fields::Blanks(Grow(width), width);
    return *this;
}

}  // namespace rinex
