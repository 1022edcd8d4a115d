// Writes the deterministic sample streams of a scenario.
//
//   ashtech-samples --scenario z12 -o examples/z12_sample.bin
//   ashtech-samples --scenario gg24 --epochs 120 -o gg24.bin
//   ashtech-samples --scenario drifting -o z12_20s.bin
//   ashtech-samples --zero-header-week raw/BMUC1A07.360
//   ashtech-samples --zero-reception-times raw/EMUC1A07.360
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "baseline.h"
#include "sample_streams.h"

namespace {

// Counts a write as done only once fclose has succeeded, because buffered bytes may reach the disk
// only then. A null f skips the write; an empty vector still makes an empty file and returns true.
bool Write_File(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) return false;
    return ok;
}

// A recorded file changed in place as the maker's recorder writes it.
int Change_In_Place(const std::string& path, bool (*change)(std::vector<unsigned char>&),
                    const char* what) {
    // change works on the whole file in memory and is asked before Write_File opens the path, so a
    // file it turns down stays as it was. Opening for writing empties the file, hence the complete
    // read first.
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[1 << 16];
        size_t n;
        // The last block is usually short, so n and not the buffer size sets how much is appended.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    if (!change(bytes)) {
        std::fprintf(stderr, "ashtech-samples: %s is no %s\n", path.c_str(), what);
        return 1;
    }
    if (!Write_File(path, bytes)) {
        std::fprintf(stderr, "ashtech-samples: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Returns 0 when the file is written, 1 when a file is turned down or cannot be written, and 2
// when -o is missing. CLI11 supplies the code for a bad command line or --help.
int main(int argc, char** argv) {
    CLI::App app{"Writes deterministic Ashtech receiver streams built from a sky scenario."};
    std::string scenario = "z12";
    std::string output, zero_week;
    app.add_option("--scenario", scenario,
                   "z12 (MPC, PBN, SNV, SAL, ION), gg24 (MCA of GPS and GLONASS, SNG, SAG), "
                   "z18 (MPC of GPS and GLONASS on both frequencies); with the real receivers' "
                   "habits: drifting (Z-12, 20 s, 3 h: clock drift, 1-ms steps, a start-up "
                   "jump, wrapping smoothing count, placeholder positions), rover (stop-and-go: "
                   "ROV1, ????, ROV2, ...), two-day (30 s, 1997-05-28 18:00 to 05-29 06:00, "
                   "single epochs missing)")
        ->check(CLI::IsMember(sample_streams::Scenario_Names()));
    // Option values land here and not in the final plan, because that plan starts from the
    // scenario, which is known only after parsing.
    sample_streams::Plan given;
    app.add_option("--week", given.week, "GPS week of the scenario");
    app.add_option("--start", given.start,
                   "first epoch, GPS second of week (later epochs wrap to the next week)")
        ->check(CLI::Range(0.0, 604799.0));
    app.add_option("--epochs", given.epochs, "number of epochs")->check(CLI::PositiveNumber);
    app.add_option("--interval", given.interval, "seconds between epochs (1, 20, 30 ...)")
        ->check(CLI::Range(1, 3600));
    // CLI11 takes an empty string from the check as acceptance and any other string as the error
    // text.
    app.add_option("--site", given.site, "four-character site of the position records")
        ->check([](const std::string& site) {
            return site.size() == 4 ? std::string() : std::string("four characters");
        });
    app.add_option("--drift", given.habits.clock_drift,
                   "receiver clock drift in s/s (a Z-12's: -1e-6)")
        ->check(CLI::Range(-1e-4, 1e-4));
    app.add_flag("--clock-steps", given.habits.millisecond_steps,
                 "the clock steps by +1 ms whenever its offset falls below -0.5 ms");
    app.add_option("--startup-jump", given.habits.startup_jump_ms,
                   "a clock jump in ms 40 s after the start (real: -0.577)")
        ->check(CLI::Range(-1.0, 1.0));
    app.add_flag("--wrap-count", given.habits.wrapping_smooth_count,
                 "the smoothing count counts 4 a second to 400, stored in 8 bits");
    app.add_option("--placeholders", given.habits.placeholder_epochs,
                   "first position records with PDOP 0 and a position kilometres away")
        ->check(CLI::Range(0, 1000));
    app.add_option("-o,--output", output, "file to write");
    // CLI11 insists on three values, so after parsing this holds either none or three.
    std::vector<double> offset;
    app.add_option("--offset", offset,
                   "a second receiver under the same sky: east north up from the first, m")
        ->expected(3);
    app.add_option("--zero-header-week", zero_week,
                   "make the header week of a recorded B file 0, as the maker's recorder "
                   "writes it (instead of writing a stream)");
    std::string zero_times;
    app.add_option("--zero-reception-times", zero_times,
                   "remove the reception times from a recorded E file (0), as the maker's "
                   "recorder writes it (instead of writing a stream)");
    CLI11_PARSE(app, argc, argv);
    // The two in-place modes come before the check of -o since they need no output file. If both
    // are given only the week is changed, as the first one returns.
    if (!zero_week.empty())
        return Change_In_Place(zero_week, sample_streams::Zero_Header_Week, "B file");
    if (!zero_times.empty())
        return Change_In_Place(zero_times, sample_streams::Zero_Reception_Times, "E file");
    if (output.empty()) {
        std::fprintf(stderr, "ashtech-samples: -o FILE is required\n");
        return 2;
    }

    // The scenario's plan, with what was given on the command line.
    sample_streams::Plan plan = sample_streams::Scenario_Plan(scenario);
    // count asks whether an option was given, not what it holds, so --start 0 is honoured and the
    // defaults in given do not replace the scenario's own values. For example, drifting with
    // --epochs 120 changes the length and keeps the scenario's interval.
    if (app.count("--week")) plan.week = given.week;
    if (app.count("--start")) plan.start = given.start;
    if (app.count("--epochs")) plan.epochs = given.epochs;
    if (app.count("--interval")) plan.interval = given.interval;
    if (app.count("--site")) plan.site = given.site;
    if (app.count("--drift")) plan.habits.clock_drift = given.habits.clock_drift;
    // The two flags can switch a habit on but not off: a scenario that already has it keeps it.
    if (app.count("--clock-steps")) plan.habits.millisecond_steps = true;
    if (app.count("--startup-jump")) plan.habits.startup_jump_ms = given.habits.startup_jump_ms;
    if (app.count("--wrap-count")) plan.habits.wrapping_smooth_count = true;
    if (app.count("--placeholders"))
        plan.habits.placeholder_epochs = given.habits.placeholder_epochs;
    // Comes after the overrides because Offset_Plan works from the plan it is handed, which must
    // already hold them.
    if (offset.size() == 3)
        plan = sample_streams::Offset_Plan(plan, offset[0], offset[1], offset[2]);

    // The stream is complete in memory before the output file is opened and emptied.
    wire::Bytes bytes;
    sample_streams::Scenario_Stream(scenario, plan, bytes);
    if (!Write_File(output, bytes)) {
        std::fprintf(stderr, "ashtech-samples: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %zu bytes to %s\n", bytes.size(), output.c_str());
    return 0;
}
