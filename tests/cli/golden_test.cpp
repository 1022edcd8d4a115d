// The bundled samples decode exactly to their expected output. After an
// intended change, tools/regenerate_examples.sh rewrites the expected files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_run.h"

namespace {

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, SampleDecodesToItsExpectedJsonLines) {
    std::string model = GetParam();
    std::string sample = cli_run::Source("examples/" + model + "_sample.bin");
    std::string expected =
        cli_run::Read_File(cli_run::Source("examples/" + model + "_sample.expected.jsonl"));
    ASSERT_FALSE(expected.empty());
    auto r = cli_run::Run("decode --quiet --reports --format jsonl --model " + model + " " + sample,
                          model);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == expected) << "decoded output differs from examples/" << model
                                   << "_sample.expected.jsonl; rerun tools/regenerate_examples.sh "
                                      "if the change is intended";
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
        const std::string filter = " --types obs,pos --sats G05 --format jsonl --model " + model;
        auto one = cli_run::Run("decode --quiet" + filter + " " + sample, model + "_one");
        auto many =
            cli_run::Run(std::string("decode --quiet --threads ") + threads + filter + " " + sample,
                         model + "_many");
        EXPECT_FALSE(one.out.empty());
        EXPECT_TRUE(one.out == many.out);
    }
    auto refused = cli_run::Run("decode --quiet --threads 0 " + sample, model + "_zero");
    EXPECT_NE(refused.status, 0);
}

TEST_P(Golden, EveryLineIsOneJsonObjectOfTheSchema) {
    std::string model = GetParam();
    std::string expected =
        cli_run::Read_File(cli_run::Source("examples/" + model + "_sample.expected.jsonl"));
    std::istringstream lines(expected);
    std::string line;
    int obs = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::ordered_json::parse(line);
        ASSERT_TRUE(j.contains("type"));
        if (j["type"] == "obs") {
            ++obs;
            ASSERT_FALSE(j["sats"].empty());
            for (const auto& sat : j["sats"])
                EXPECT_EQ(sat["signals"].size(), j["obs_types"].size());
        }
    }
    EXPECT_GT(obs, 200);
}

INSTANTIATE_TEST_SUITE_P(Samples, Golden, ::testing::Values("z12", "gg24"));

}  // namespace
