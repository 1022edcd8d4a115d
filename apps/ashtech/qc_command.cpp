#include "qc_command.h"

#include <cstdio>
#include <cstdlib>

#include "command_guards.h"
#include "commands.h"
#include "gps_calendar.h"
#include "input_files.h"
#include "platform/process.h"
#include "qc/accumulator.h"
#include "qc/json_report.h"
#include "qc/raw_feed.h"
#include "qc/report_files.h"
#include "qc/text_summary.h"
#include "qc_stream_input.h"
#include "replacing_file.h"
#include "stop_signals.h"

std::optional<std::vector<double>> Parse_Position(const std::string& text) {
    std::vector<double> values;
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) return std::nullopt;
        values.push_back(v);
        p = end;
        if (i < 2) {
            if (*p != ',') return std::nullopt;
            ++p;
        }
    }
    if (*p != '\0') return std::nullopt;
    return values;
}

Qc_Command::Qc_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "qc",
        "Check the quality of a session: span, gaps, observations above the mask, cycle "
        "slips, multipath, signal strength, clock and position.\n"
        "Example: ashtech qc --model z12 --plots qc/ --json qc.json day.bin");
    command_
        ->add_option("files", options_.files,
                     "recorded streams (read as one stream), B files or folders of filesets")
        ->required();
    command_->add_option(
        "--model", options_.model,
        std::string("receiver model (B files name their own): ") + Model_Choices());
    command_->add_option("--week-ref", options_.week_ref,
                         "GPS week or date YYYY-MM-DD for the 10-bit weeks of old receivers");
    command_->add_option("--mask", options_.mask_deg, "elevation mask in degrees (default 10)")
        ->check(CLI::Range(0.0, 90.0));
    command_->add_option("--json", options_.json_path, "write every figure as JSON to FILE");
    command_->add_option("--plots", options_.plots_dir,
                         "write SVG pictures and index.html into DIR");
    command_->add_option("--position", options_.position,
                         "the station's known position X,Y,Z (ECEF, m)");
}

int Qc_Command::Run() const {
    Qc_Stream_Input input;
    input.plan = rawfiles::Plan_Inputs(options_.files, {});
    // Standard output carries the summary.
    if (auto refused =
            Guard_Plan(input.plan, {{"-", options_.json_path}, {}, {}, options_.plots_dir}))
        return *refused;
    const bool named = options_.model.empty() && input.plan.names_receivers;
    if (options_.model.empty() && !named) {
        std::fprintf(stderr, "ashtech: qc needs --model for receiver streams (choices: %s)\n",
                     Model_Choices());
        return EXIT_USAGE;
    }
    const auto model = named ? std::optional<int>(-1) : Model_Type(options_.model);
    if (!model) {
        std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n", options_.model.c_str(),
                     Model_Choices());
        return EXIT_USAGE;
    }
    input.model_type = *model;
    if (!options_.week_ref.empty()) {
        input.week_reference = gps_calendar::Parse_Week_Reference(options_.week_ref);
        if (!input.week_reference) {
            std::fprintf(stderr, "ashtech: --week-ref wants a GPS week or a date YYYY-MM-DD\n");
            return EXIT_USAGE;
        }
    }
    qc::Options figures;
    figures.mask_deg = options_.mask_deg;
    if (!options_.position.empty()) {
        const auto xyz = Parse_Position(options_.position);
        if (!xyz) {
            std::fprintf(stderr,
                         "ashtech: --position wants X,Y,Z in metres, e.g. "
                         "4157222.5,672413.2,4774731.1\n");
            return EXIT_USAGE;
        }
        figures.position = qc::Ecef{(*xyz)[0], (*xyz)[1], (*xyz)[2]};
    }

    stop_signals::Catch();
    qc::Session_Accumulator session;
    qc::Raw_Feed feed(session);
    std::string error;
    if (!Decode_Into(
            input, feed, [&session](int number) { session.Add_Report(number); }, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    // Stopped by a signal: no figures from part of the input.
    if (stop_signals::Stop_Requested()) return stop_signals::Exit_Status(EXIT_FAILED);
    const qc::Session_Report report = session.Finish(figures);
    if (report.epochs_present == 0) {
        std::string names;
        for (const std::string& file : options_.files)
            names += (names.empty() ? "" : ", ") + input_files::Display_Name(file);
        std::fprintf(stderr, "ashtech: no receiver data found in %s\n", names.c_str());
        return EXIT_FAILED;
    }
    std::fputs(qc::Text_Summary(report).c_str(), stdout);
    std::fflush(stdout);
    int status = EXIT_OK;
    if (!options_.json_path.empty() &&
        !Write_Replacing(options_.json_path, qc::Json_Report(report), error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        status = EXIT_FAILED;
    }
    if (!options_.plots_dir.empty() &&
        !qc::Write_Plots(report, options_.plots_dir, error, &Write_Replacing)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        status = EXIT_FAILED;
    }
    return status;
}
