// Writes the deterministic sample streams of a scenario.
//
//   ashtech-samples --scenario z12 -o examples/z12_sample.bin
//   ashtech-samples --scenario gg24 --epochs 120 -o gg24.bin
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "sample_streams.h"

// Builds the whole stream in memory before the output file is opened, so a rejected command line
// leaves an existing file untouched.
int main(int argc, char** argv) {
    CLI::App app{"Writes deterministic Ashtech receiver streams built from a sky scenario."};
    std::string scenario = "z12";
    std::string output;
    sample_streams::Plan plan;
    // The check admits two names only, which lets the choice below treat whatever is not z12 as
    // gg24.
    app.add_option("--scenario", scenario,
                   "z12 (MPC, PBN, SNV, SAL, ION) or gg24 (MCA of GPS and "
                   "GLONASS, SNG, SAG)")
        ->check(CLI::IsMember({"z12", "gg24"}));
    app.add_option("--week", plan.week, "GPS week of the scenario");
    app.add_option("--start", plan.start,
                   "first epoch, GPS second of week (later epochs wrap to the next week)")
        ->check(CLI::Range(0.0, 604799.0));
    app.add_option("--epochs", plan.epochs, "number of one-second epochs")
        ->check(CLI::PositiveNumber);
    app.add_option("-o,--output", output, "file to write")->required();
    // This macro returns from main by itself on a bad option or after printing the help.
    CLI11_PARSE(app, argc, argv);

    wire::Bytes bytes = scenario == "z12" ? sample_streams::Z12(plan) : sample_streams::GG24(plan);
    std::FILE* f = std::fopen(output.c_str(), "wb");
    // A failed open and a short write share one error path, so the file is closed there only if it
    // was opened.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "ashtech-samples: cannot write %s\n", output.c_str());
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    std::fprintf(stderr, "wrote %zu bytes to %s\n", bytes.size(), output.c_str());
    return 0;
}
