// Header lines: 60 columns of content and the label in columns 61-80.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace rinex {

// Appends one header line, the content cut or padded to 60 columns.
void Header_Line(std::string& out, std::string_view content, std::string_view label);
// COMMENT lines of a text: wrapped at spaces into 60 columns (a word longer
// than that is cut), never cut short.
void Comment_Lines(std::string& out, std::string_view text);
// PGM / RUN BY / DATE: program, operator and the creation time (UTC).
void Program_Line(std::string& out, std::string_view program, std::string_view run_by,
                  std::time_t created);

// The content of a line built field by field.
class Line_Fields {
  public:
    Line_Fields& Text(std::string_view text, int width);
    Line_Fields& Int(long long value, int width);
    Line_Fields& Fixed(double value, int width, int decimals);
    Line_Fields& Exponent(double value, int width, int decimals);
    Line_Fields& Blanks(int width);
    const std::string& Get() const { return text_; }

  private:
    char* Grow(int width);
    std::string text_;
};

}  // namespace rinex
