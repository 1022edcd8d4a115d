// What the records say: a calendar date beside every time, satellite and
// signal names, the position message's other values, single-precision
// values in their own shortest form, the filters, the aligned text layout,
// and which reports reach standard error.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "cli/cli_run.h"
#include "support/calendar_reference.h"

namespace {

using nlohmann::json;

std::string Sample(const std::string& model) {
    return cli_run::Source("examples/" + model + "_sample.bin");
}

// The newlines are dropped, a last line without one still counts, and empty text gives no lines.
std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each output line must be a complete JSON value of its own: json::parse throws on anything else,
// which fails the calling test.
std::vector<json> Records(const std::string& args) {
    auto r = cli_run::Run("decode -q --format jsonl " + args, "records");
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    std::vector<json> records;
    for (const auto& line : Lines_Of(r.out)) records.push_back(json::parse(line));
    return records;
}

TEST(Records, DatesSatellitesSignalsAndThePositionsOtherValues) {
    std::map<std::string, int> dated;
    for (const char* model : {"z12", "gg24"}) {
        for (const auto& j : Records("--model " + std::string(model) + " " + Sample(model))) {
            const std::string type = j["type"];
            ASSERT_TRUE(j.contains("date")) << j.dump();
            ++dated[type];
            if (type == "obs" || type == "pos") {
                // The date is checked against a separate calendar calculation made from the
                // record's own week and second, so the two ways of giving the time cannot drift
                // apart.
                double t = j["week"].get<double>() * 604800.0 + j["sec"].get<double>();
                EXPECT_EQ(j["date"], calendar_reference::Chrono_Iso(t));
            }
            if (type == "obs") {
                for (const auto& sat : j["sats"]) {
                    int sv = sat["sv"];
                    std::string name = sat["sat"];
                    // Numbers above 37 are R satellites counted from 38, so sv 40 must read R03;
                    // lower ones keep their number behind a G.
                    EXPECT_EQ(std::stoi(name.substr(1)), sv > 37 ? sv - 37 : sv) << sat.dump();
                    EXPECT_EQ(name[0], sv > 37 ? 'R' : 'G');
                    for (const auto& s : sat["signals"]) {
                        const char* expected[] = {"C1C", "C1W", "C2W"};
                        // obs_type indexes the table directly: 0 is C1C, 1 is C1W and 2 is C2W.
                        EXPECT_EQ(s["signal"], expected[s["obs_type"].get<int>()]);
                    }
                }
            }
            if (type == "eph") {
                // Names have two digits, so a prn below 10 needs the extra zero: 5 becomes G05.
                EXPECT_EQ(j["sat"], "G" + std::string(j["prn"] < 10 ? "0" : "") +
                                        std::to_string(j["prn"].get<int>()));
            }
            if (type == "geph") {
                EXPECT_EQ(j["sat"].get<std::string>()[0], 'R');
            }
            if (type == "pos") {
                EXPECT_EQ(j["site"], "MUC1");
                EXPECT_NEAR(j["pdop"].get<double>(), 1.8, 1e-12);
                EXPECT_NEAR(j["clock_drift"].get<double>(), 0.02, 1e-7);
                EXPECT_GT(j["clock_offset"].get<double>(), 0.0);
                for (const char* v : {"vx", "vy", "vz"}) EXPECT_EQ(j[v], 0.0);
            }
        }
    }
    // The checks above run only for types that occur. Without this count, a type missing from the
    // output would pass unnoticed. The counts cover both models together, so one sample is enough
    // to supply a type.
    for (const char* type : {"obs", "pos", "eph", "geph", "alm", "iono", "utc"})
        EXPECT_GT(dated[type], 0) << type;
}

TEST(Records, SinglePrecisionValuesInTheirShortestFloatForm) {
    // std::to_chars gives the shortest text that reads back to the same float.
    std::regex number(
        "\"(doppler|strength|clock_offset|clock_drift|ax|ay|az|clock1|clock2)\":(-?[0-9.]+(e[-+]?["
        "0-9]+)?)");
    for (const char* model : {"z12", "gg24"}) {
        auto r = cli_run::Run(
            "decode -q --format jsonl --model " + std::string(model) + " " + Sample(model),
            "float");
        int seen = 0;
        for (std::sregex_iterator it(r.out.begin(), r.out.end(), number), end; it != end; ++it) {
            const std::string text = (*it)[2].str();
            // Read the text as a float, print that float in its shortest form and demand the same
            // characters. The float nearest 0.1 must appear as 0.1; printed as a double it would
            // be 0.10000000149011612 and fail here.
            const float value = std::strtof(text.c_str(), nullptr);
            char shortest[32];
            const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
            // to_chars writes no terminating zero, so the string is built from the range up to
            // written.ptr.
            ASSERT_EQ(text, std::string(shortest, written.ptr)) << model << ": " << (*it)[0];
            ++seen;
        }
        // Guards against a pattern that matches little or nothing, for then the loop would check
        // hardly anything.
        EXPECT_GT(seen, 1000) << model;
    }
}

TEST(Records, FiltersByTypeSatelliteAndTime) {
    // Both limits name moments of week 1459: 02:28:20 on 26 December is 259200 + 8900 = 268100
    // seconds into it. The command below gives one limit as a date and the other as week:second,
    // so both notations pass through the filter.
    const double from = 1459 * 604800.0 + 268100, to = 1459 * 604800.0 + 268200;
    auto records = Records(
        "--model gg24 --types obs,eph,geph,pos --sats G05,R03 --from "
        "2007-12-26T02:28:20 --to 1459:268200 " +
        Sample("gg24"));
    std::set<std::string> types, sats;
    for (const auto& j : records) {
        types.insert(j["type"]);
        if (j.contains("sat")) sats.insert(j["sat"].get<std::string>());
        // A date that cannot be read becomes -1 and fails the lower limit, so it cannot slip
        // through.
        double t = calendar_reference::Chrono_Gps_Seconds(j["date"]).value_or(-1);
        EXPECT_GE(t, from) << j.dump();
        EXPECT_LE(t, to) << j.dump();
        if (j["type"] == "obs") {
            // Observations carry their satellites in a list, and it must be narrowed too: an epoch
            // stays, but only with the satellites asked for.
            for (const auto& sat : j["sats"]) sats.insert(sat["sat"].get<std::string>());
        }
    }
    // Comparing whole sets checks both directions: nothing unrequested appears, and nothing
    // requested is missing. Positions have no satellite and must survive the satellite filter.
    EXPECT_EQ(types, (std::set<std::string>{"obs", "pos", "eph", "geph"}));
    EXPECT_EQ(sats, (std::set<std::string>{"G05", "R03"}));
    // Observations alone could have supplied both names above. This run leaves them out, so the
    // ephemerides themselves must be filtered by satellite.
    auto navigation = Records("--model gg24 --types eph,geph --sats G05,R03 " + Sample("gg24"));
    std::set<std::string> navigation_sats;
    for (const auto& j : navigation) navigation_sats.insert(j["sat"].get<std::string>());
    EXPECT_EQ(navigation_sats, (std::set<std::string>{"G05", "R03"}));
}

TEST(Records, TextIsOneAlignedLayoutPerRecordType) {
    auto r = cli_run::Run("decode -q --format text --model gg24 " + Sample("gg24"), "text");
    ASSERT_EQ(r.status, 0) << r.err;
    // Lines of one kind have the same length; the lines after an EPH line
    // are its continuation lines.
    std::map<std::string, std::set<size_t>> widths;
    std::string kind;
    int continuation = 0;
    std::map<std::string, int> continuations;
    for (const auto& line : Lines_Of(r.out)) {
        // A line that does not start with a space opens a new record and must carry the date; the
        // indented lines after it are numbered from 1 until the next such line.
        if (line[0] != ' ') {
            kind = line.substr(0, 4);
            continuation = 0;
            EXPECT_NE(line.find("2007-12-2"), std::string::npos) << line;
        } else {
            ++continuation;
        }
        // Widths are collected for each line position within a record: "EPH 0", "EPH 1" and "EPH
        // 2" may differ from one another, but each must have a single width throughout the output.
        if (kind == "EPH " || kind == "POS " || kind == "GEPH" || kind == "ALM ")
            widths[kind + std::to_string(continuation)].insert(line.size());
        continuations[kind] = std::max(continuations[kind], continuation);
    }
    for (const auto& [k, sizes] : widths) EXPECT_EQ(sizes.size(), 1u) << k;
    EXPECT_EQ(continuations["EPH "], 2) << "three lines per ephemeris";
    EXPECT_EQ(continuations["GEPH"], 1);
}

// Reading the gg24 sample as z12 provokes the same warning 2400 times. 20 are shown, the closing
// line accounts for the other 2380, and the summary gives the full count. The records go to
// /dev/null, as only standard error matters here.
TEST(Reports, CutShortAfterTwentyCountedAndNamedInTheSummary) {
    auto r =
        cli_run::Run("decode --format jsonl --model z12 " + Sample("gg24") + " >/dev/null", "cut");
    size_t shown = 0;
    for (const auto& line : Lines_Of(r.err))
        if (line.rfind("[warning #202]", 0) == 0) ++shown;
    EXPECT_EQ(shown, 20u);
    EXPECT_NE(r.err.find("\u2026 2380 more of #202 (Satellite number \u2026 rejected in \u2026)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("#202       2400  Satellite number"), std::string::npos) << r.err;
    // The summary counts this informational report even though its own line appears only with
    // --verbose, as the next test shows.
    EXPECT_NE(r.err.find("#236          1  Receiver identified"), std::string::npos) << r.err;
}

TEST(Reports, InformationalOnlyWithVerbose) {
    const std::string args = "--format jsonl --model z12 " + Sample("z12") + " >/dev/null";
    auto normal = cli_run::Run("decode " + args, "normal");
    auto verbose = cli_run::Run("decode --verbose " + args, "verbose");
    EXPECT_EQ(normal.err.find("[info #236]"), std::string::npos) << normal.err;
    EXPECT_NE(verbose.err.find("[info #236] Receiver identified"), std::string::npos)
        << verbose.err;
}

// Ranges must be given in words with their units. The bracketed forms are looked for as well,
// because the option parser's own notation could otherwise appear beside the words.
TEST(Help, ChoicesAndUnitsInWords) {
    auto decode = cli_run::Run("decode --help", "help");
    EXPECT_NE(decode.out.find("z12, uz12 (or zfx), sca12, gg24, z18, nd2200, nd2204"),
              std::string::npos)
        << decode.out;
    EXPECT_NE(decode.out.find("1 to 24 hours"), std::string::npos);
    EXPECT_NE(decode.out.find("- reads standard input"), std::string::npos);
    EXPECT_EQ(decode.out.find("[1 - 24]"), std::string::npos) << "the parser's notation";
    auto log = cli_run::Run("log --help", "help");
    EXPECT_NE(log.out.find("0.05 to 999 seconds"), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("0 to 90 degrees"), std::string::npos);
    EXPECT_EQ(log.out.find("[0 - 90]"), std::string::npos);
}

}  // namespace
