// The bundled samples decode exactly to their expected output (after an
// intended change, tools/regenerate_examples.sh rewrites the expected files),
// and every record the program writes has the fields the README documents.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/cli_run.h"

namespace {

// Decodes each bundled sample with the built program and holds the output against two references:
// the stored expected file, byte for byte, and a table of the fields each record type must have.
// The parameter is the model name, which also selects the sample, its expected file and the
// --model option. The first test compares a plain decode, the second repeats it with several
// threads and with a record filter, and the third parses every line and passes it to
// Expect_Schema, which descends into nested lists by itself.
class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, SampleDecodesToItsExpectedJsonLines) {
    std::string model = GetParam();
    std::string sample = cli_run::Source("examples/" + model + "_sample.bin");
    std::string expected =
        cli_run::Read_File(cli_run::Source("examples/" + model + "_sample.expected.jsonl"));
    // Read_File returns an empty string for a file it cannot open, so a missing expected file is
    // caught here and not reported as a difference in decoding.
    ASSERT_FALSE(expected.empty());
    auto r = cli_run::Run("decode --quiet --reports --format jsonl --model " + model + " " + sample,
                          model);
    ASSERT_EQ(r.status, 0) << r.err;
    // A plain comparison inside EXPECT_TRUE keeps the failure short; EXPECT_EQ would print both
    // outputs in full.
    EXPECT_TRUE(r.out == expected) << "decoded output differs from examples/" << model
                                   << "_sample.expected.jsonl; rerun tools/regenerate_examples.sh "
                                      "if the change is intended";
}

// The fields of each record type as the README's JSON lines table names
// them; "type" is in every record. A string field holds text, a list field an
// array, every other field a number.
struct Record_Schema {
    // strings and lists only sort names that are also in fields. A name entered in one of them
    // alone does not make the key allowed, because the final comparison uses fields.
    std::set<std::string> fields, strings, lists;
};

// A dotted name describes the objects inside a list, so obs.sats holds the elements of the field
// sats of obs. The map is static and built on the first call, and callers may compare iterators
// from separate calls because they all belong to this one map.
const std::map<std::string, Record_Schema>& Readme_Schemas() {
    static const std::map<std::string, Record_Schema> schemas = {
        {"obs", {{"date", "week", "sec", "obs_types", "sats"}, {"date"}, {"obs_types", "sats"}}},
        {"obs.sats",
         {{"sv", "sat", "elevation", "azimuth", "channel", "signals"}, {"sat"}, {"signals"}}},
        {"obs.sats.signals",
         {{"obs_type", "signal", "flag", "strength", "code", "phase", "doppler"}, {"signal"}, {}}},
        {"pos",
         {{"date", "week", "sec", "x", "y", "z", "clock_offset", "clock_drift", "vx", "vy", "vz",
           "pdop", "site"},
          {"date", "site"},
          {}}},
        {"eph",
         {{"sat", "date",     "prn",    "week",     "toe",  "omega0", "i0",  "omega",
           "a",   "e",        "m0",     "omegadot", "idot", "deltan", "crs", "crc",
           "cis", "cic",      "cus",    "cuc",      "toc",  "af0",    "af1", "af2",
           "tgd", "accuracy", "health", "iodc",     "iode", "tow"},
          {"sat", "date"},
          {}}},
        {"geph",
         {{"sat", "date",  "slot",  "k",    "x",     "y",     "z",      "vx",
           "vy",  "vz",    "ax",    "ay",   "az",    "term3", "clock2", "clock1",
           "tod", "byte3", "byte1", "tref", "trecv", "leap"},
          {"sat", "date"},
          {}}},
        {"alm",
         {{"sat", "date", "prn", "health", "week", "toa", "e", "i0", "roota", "af0", "af1",
           "omega0", "omega", "m0", "omegadot", "trecv"},
          {"sat", "date"},
          {}}},
        {"iono", {{"date", "alpha", "beta", "time"}, {"date"}, {"alpha", "beta"}}},
        {"utc",
         {{"date", "a0", "a1", "tot", "wnt", "dtls", "wnlsf", "dn", "dtlsf", "time"},
          {"date"},
          {}}},
        {"report", {{"number", "status", "code", "source", "text"}, {"source", "text"}, {}}},
    };
    return schemas;
}

// Holds one object against the schema of kind; nested lists of objects
// against "kind.field".
void Expect_Schema(const nlohmann::ordered_json& j, const std::string& kind) {
    const auto found = Readme_Schemas().find(kind);
    // This leaves only the current call, not the test. The caller has to look for failures itself,
    // as the loop over the lines does.
    ASSERT_NE(found, Readme_Schemas().end()) << "no such record type in the README: " << kind;
    const Record_Schema& schema = found->second;
    std::set<std::string> keys;
    for (const auto& [key, value] : j.items()) {
        // Only a whole record may carry "type". In a nested object, whose kind contains a dot, the
        // key counts as an unknown field and fails.
        if (key == "type" && kind.find('.') == std::string::npos) continue;
        keys.insert(key);
        if (schema.strings.count(key))
            EXPECT_TRUE(value.is_string()) << kind << "." << key << ": " << value;
        else if (schema.lists.count(key))
            EXPECT_TRUE(value.is_array()) << kind << "." << key << ": " << value;
        else
            EXPECT_TRUE(value.is_number()) << kind << "." << key << ": " << value;
        // Goes from obs to obs.sats and from there to obs.sats.signals. Lists without a schema of
        // their own, such as obs_types or alpha, are only checked for being arrays.
        if (value.is_array() && Readme_Schemas().count(kind + "." + key))
            for (const auto& element : value) Expect_Schema(element, kind + "." + key);
    }
    // Comparing the sets finds missing fields as well as extra ones. The record is cut to 200
    // characters to keep the message readable.
    EXPECT_EQ(keys, schema.fields) << kind << ": " << j.dump().substr(0, 200);
}

// Formatting on several threads changes nothing: reports and records keep
// their places among each other, with and without a record filter.
TEST_P(Golden, SeveralFormattingThreadsGiveTheExpectedJsonLines) {
    std::string model = GetParam();
    std::string sample = cli_run::Source("examples/" + model + "_sample.bin");
    std::string expected =
        cli_run::Read_File(cli_run::Source("examples/" + model + "_sample.expected.jsonl"));
    for (const char* threads : {"2", "5"}) {
        SCOPED_TRACE(threads);
        auto r = cli_run::Run(std::string("decode --quiet --reports --format jsonl --threads ") +
                                  threads + " --model " + model + " " + sample,
                              model + "_threads");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected)
            << "several threads differ from examples/" << model << "_sample.expected.jsonl";
        // No expected file exists for filtered output, so the run without --threads serves as the
        // reference for the one with it.
        const std::string filter = " --types obs,pos --sats G05 --format jsonl --model " + model;
        auto one = cli_run::Run("decode --quiet" + filter + " " + sample, model + "_one");
        auto many =
            cli_run::Run(std::string("decode --quiet --threads ") + threads + filter + " " + sample,
                         model + "_many");
        // If the filter removed everything, the two empty outputs would agree and prove nothing.
        // Each sample must therefore contain records that pass it.
        EXPECT_FALSE(one.out.empty());
        EXPECT_TRUE(one.out == many.out);
    }
    auto refused = cli_run::Run("decode --quiet --threads 0 " + sample, model + "_zero");
    EXPECT_NE(refused.status, 0);
}

TEST_P(Golden, EveryLineIsOneJsonObjectOfTheSchema) {
    const std::string model = GetParam();
    auto r = cli_run::Run("decode --quiet --reports --format jsonl --model " + model + " " +
                              cli_run::Source("examples/" + model + "_sample.bin"),
                          model + "_schema");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::map<std::string, int> seen;
    while (std::getline(lines, line)) {
        // parse throws on anything but a single JSON value, so two objects on one line fail too.
        // The ordered variant keeps the fields in the order of the line, which makes a dumped
        // record easy to find in the output.
        auto j = nlohmann::ordered_json::parse(line);
        ASSERT_TRUE(j.contains("type") && j["type"].is_string()) << line;
        const std::string type = j["type"];
        ++seen[type];
        Expect_Schema(j, type);
        if (type == "obs") {
            ASSERT_FALSE(j["sats"].empty());
            // signals runs parallel to obs_types: with three observation types in the record, each
            // satellite needs three entries.
            for (const auto& sat : j["sats"])
                EXPECT_EQ(sat["signals"].size(), j["obs_types"].size());
        }
        if (type == "iono") {
            EXPECT_EQ(j["alpha"].size(), 4u) << line;
            EXPECT_EQ(j["beta"].size(), 4u) << line;
        }
        if (::testing::Test::HasFailure()) return;  // one record's faults are enough
    }
    // A type that never occurred is inserted by seen[] with the count 0, so it fails the
    // comparison without throwing. These minimums ensure that the schemas were really tried on
    // records of each type.
    EXPECT_GT(seen["obs"], 200);
    for (const char* type : {"pos", "eph", "alm", "iono", "utc", "report"})
        EXPECT_GT(seen[type], 0) << type;
    // geph records are demanded of the gg24 sample alone.
    if (model == "gg24") {
        EXPECT_GT(seen["geph"], 0);
    }
}

// A further model needs its _sample.bin and _sample.expected.jsonl in examples. Its name also
// becomes the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, Golden, ::testing::Values("z12", "gg24"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
