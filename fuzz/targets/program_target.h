// The program's own option parsing and JSON writing: arbitrary option
// values through the checks of the command line, and records of any content
// written as JSON lines, each line read back with an independent JSON reader.
//
// Input: a sequence of operations until the input ends; each is one byte
// (its kind) and its arguments:
//   0 week reference, 1 GPS time, 2 serial DEVICE:SPEED, 3 record types,
//   4 satellites, 5 model name: a text;
//   6 interval: a double;
//   7 to 11 an ephemeris, GLONASS ephemeris, almanac, ionosphere or UTC
//     record: its bytes, then a text written beside it;
//   12 a report text shown on standard error: a text.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "commands.h"
#include "fuzz_support.h"
#include "gps_calendar.h"
#include "json_line.h"
#include "model_choice.h"
#include "option_checks.h"
#include "option_values.h"
#include "record_fields.h"
#include "record_filter.h"
#include "record_naming.h"
#include "report_display.h"

namespace fuzz_targets {

namespace program_fuzz {

// Writes the fields as JSON and remembers each number, so that the line
// read back can be compared value by value.
struct Checking_Sink {
    Json_Line& line;
    nlohmann::json expected = nlohmann::json::object();
    template <typename T>
    void operator()(const char* name, const T& v) {
        line.Field(name, v);
        Expect(expected[name], v);
    }
    template <typename T>
    void Array(const char* name, const T* v, size_t n) {
        line.Array(name, v, n);
        auto& a = expected[name] = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i) Expect(a.emplace_back(), v[i]);
    }
    template <typename T>
    static void Expect(nlohmann::json& slot, const T& v) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isfinite(v))
                slot = static_cast<double>(v);
            else
                slot = nullptr;
        } else {
            slot = +v;
        }
    }
};

inline bool Same_Number(const nlohmann::json& got, const nlohmann::json& want, bool single) {
    if (want.is_null()) return got.is_null();
    if (want.is_number_integer()) return got.is_number_integer() && got == want;
    if (!got.is_number()) return false;
    const double g = got.get<double>(), w = want.get<double>();
    // A float goes out in its own shortest form: it reads back as that float.
    return single ? static_cast<float>(g) == static_cast<float>(w) : g == w;
}

template <typename Record>
void Record_Round_Trip(fuzz_support::Input& input) {
    Record record;
    static_assert(std::is_trivially_copyable_v<Record>);
    unsigned char bytes[sizeof(Record)] = {};
    for (auto& b : bytes) b = input.Byte();
    std::memcpy(&record, bytes, sizeof record);
    const std::string text = input.Text(64);

    std::string out;
    Json_Line line(out);
    line.Begin("record").Field("text", text);
    Checking_Sink sink{line};
    Visit_Fields(sink, record);
    line.End();

    fuzz_support::Check(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1,
                        "one JSON object, one line");
    for (char c : out)
        fuzz_support::Check(static_cast<unsigned char>(c) >= 0x20 || c == '\n',
                            "control byte in a JSON line", static_cast<unsigned char>(c));
    const auto parsed = nlohmann::json::parse(out, nullptr, false);
    fuzz_support::Check(!parsed.is_discarded() && parsed.is_object(), "JSON line does not parse");
    fuzz_support::Check(parsed["type"] == "record", "type lost");
    // Texts are bytes: each byte outside printable ASCII is one \u00XX escape.
    const std::string back = parsed["text"].get<std::string>();
    std::string bytes_back;
    for (size_t i = 0; i < back.size(); ++i) {
        auto u = static_cast<unsigned char>(back[i]);
        if (u < 0x80) {
            bytes_back += back[i];
        } else {
            // The reader gives UTF-8 of code points up to 0xFF: two bytes.
            fuzz_support::Check(i + 1 < back.size(), "escape cut short");
            bytes_back += static_cast<char>((u & 0x1F) << 6 | (back[++i] & 0x3F));
        }
    }
    fuzz_support::Check(bytes_back == text, "text changed on its way through JSON");
    for (auto it = sink.expected.begin(); it != sink.expected.end(); ++it) {
        const auto& got = parsed[it.key()];
        const bool single = it.key() == "ax" || it.key() == "ay" || it.key() == "az" ||
                            it.key() == "clock1" || it.key() == "clock2";
        if (it->is_array()) {
            fuzz_support::Check(got.is_array() && got.size() == it->size(), "array changed");
            for (size_t i = 0; i < it->size(); ++i)
                fuzz_support::Check(Same_Number(got[i], (*it)[i], false), "array value changed");
        } else {
            fuzz_support::Check(Same_Number(got, *it, single), "value changed through JSON");
        }
    }
}

}  // namespace program_fuzz

inline int Program_Options(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    fuzz_support::Input input(data, size);
    while (!input.Empty()) {
        const int kind = input.Byte() % 13;
        switch (kind) {
            case 0: {
                auto week = gps_calendar::Parse_Week_Reference(input.Text(32));
                fuzz_support::Check(!week || (*week >= 1 && *week <= 9999), "week out of range",
                                    week.value_or(0));
                break;
            }
            case 1: {
                auto t = gps_calendar::Parse_Gps_Time(input.Text(40));
                if (!t) break;
                fuzz_support::Check(std::isfinite(*t) && *t >= 0, "GPS time not a time");
                const std::string date = gps_calendar::Iso_Date_Time(*t);
                if (date.empty() || date.size() != 24) break;
                auto back = gps_calendar::Parse_Gps_Time(date);
                fuzz_support::Check(back && std::fabs(*back - *t) <= 0.0005 + *t * 1e-15,
                                    "date does not read back to its time");
                break;
            }
            case 2:
                (void)option_checks::Serial(input.Text(48));
                break;
            case 3: {
                Record_Filter filter;
                std::string error;
                if (!filter.Set_Types(input.Text(64), error))
                    fuzz_support::Check(!error.empty(), "refused types without a message");
                break;
            }
            case 4: {
                Record_Filter filter;
                std::string error;
                if (!filter.Set_Sats(input.Text(64), error))
                    fuzz_support::Check(!error.empty(), "refused satellites without a message");
                break;
            }
            case 5:
                if (auto type = Model_Type(input.Text(16)))
                    fuzz_support::Check(!Model_Name_Of(*type).empty(), "model without a name");
                break;
            case 6: {
                std::string text = input.Text(24);
                const bool accepted = option_values::Number(0.05, 999.0, "seconds")(text).empty();
                char* end = nullptr;
                const double v = std::strtod(text.c_str(), &end);
                fuzz_support::Check(accepted == (!text.empty() && *end == '\0' &&
                                                 std::isfinite(v) && v >= 0.05 && v <= 999.0),
                                    "interval check");
                break;
            }
            case 7:
                program_fuzz::Record_Round_Trip<KeplerData>(input);
                break;
            case 8:
                program_fuzz::Record_Round_Trip<GlonassEph>(input);
                break;
            case 9:
                program_fuzz::Record_Round_Trip<almanac>(input);
                break;
            case 10:
                program_fuzz::Record_Round_Trip<IONOT>(input);
                break;
            case 11:
                program_fuzz::Record_Round_Trip<UTCT>(input);
                break;
            case 12: {
                for (char c : Report_Display::Escaped(input.Text(128)))
                    fuzz_support::Check(c >= 0x20 && c < 0x7F, "unprintable byte shown",
                                        static_cast<unsigned char>(c));
                break;
            }
        }
    }
    return 0;
}

}  // namespace fuzz_targets
