// One JSON object per line, written straight into a text buffer. Integers go
// out as integers, doubles in their shortest form that reads back to the same
// double, floats (single-precision values) in their shortest form that reads
// back to the same float; values that JSON cannot hold (NaN, infinities) go
// out as null.
#pragma once

#include <fmt/compile.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "shortest_number.h"

class Json_Line {
  public:
    explicit Json_Line(std::string& out) : out_(out) {}

    Json_Line& Begin(std::string_view type) {
        out_ += "{\"type\":";
        String(type);
        first_ = false;
        return *this;
    }
    // Ends the object and the line.
    void End() { out_ += "}\n"; }

    template <typename T>
    Json_Line& Field(std::string_view name, const T& value) {
        Key(name);
        Value(value);
        return *this;
    }
    // An array of count values taken from values[0 .. count).
    template <typename T>
    Json_Line& Array(std::string_view name, const T* values, size_t count) {
        Key(name);
        out_ += '[';
        for (size_t i = 0; i < count; ++i) {
            if (i) out_ += ',';
            Value(values[i]);
        }
        out_ += ']';
        return *this;
    }
    // Starts a nested array or object field; the caller writes its members
    // with the raw helpers below and closes it.
    Json_Line& Open_Array(std::string_view name) {
        Key(name);
        out_ += '[';
        first_ = true;
        return *this;
    }
    Json_Line& Close_Array() {
        out_ += ']';
        first_ = false;
        return *this;
    }
    Json_Line& Open_Object() {
        if (!first_) out_ += ',';
        out_ += '{';
        first_ = true;
        return *this;
    }
    Json_Line& Close_Object() {
        out_ += '}';
        first_ = false;
        return *this;
    }

    void Value(double v) { Shortest(v); }
    void Value(float v) { Shortest(v); }
    void Value(bool v) { out_ += v ? "true" : "false"; }
    void Value(std::string_view s) { String(s); }
    void Value(const char* s) { String(s ? s : ""); }
    void Value(const std::string& s) { String(s); }
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    void Value(T v) {
        const fmt::format_int text(+v);
        out_.append(text.data(), text.size());
    }

    static void Escape(std::string& out, std::string_view s);

  private:
    // The shortest form that reads back to the same value of type T.
    template <typename T>
    void Shortest(T v) {
        if (!std::isfinite(v)) {
            out_ += "null";
            return;
        }
        // Formatted on the stack: this runs for every value of every epoch.
        char text[shortest_number::MAX_TEXT];
        char* end = shortest_number::Write(text, v);
        out_.append(text, static_cast<size_t>(end - text));
    }
    void Key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        String(name);
        out_ += ':';
    }
    void String(std::string_view s) {
        out_ += '"';
        if (Plain(s))
            out_.append(s);  // names and most texts: no escapes
        else
            Escape(out_, s);
        out_ += '"';
    }
    static bool Plain(std::string_view s) {
        for (char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\' || u < 0x20 || u >= 0x7F) return false;
        }
        return true;
    }

    std::string& out_;
    bool first_ = true;
};
