/*
 * Defines the qc subcommand and runs it in one pass: check the options, decode the inputs into a
 * session accumulator, and write the resulting report as text, JSON and pictures. Faulty option
 * values end the run before decoding starts. The report is made once and shared by the three
 * outputs, so their figures agree.
 */
#include "qc_command.h"

#include <cstdio>
#include <cstdlib>

#include "command_guards.h"
#include "commands.h"
#include "gps_calendar.h"
#include "input_files.h"
#include "option_checks.h"
#include "option_values.h"
#include "platform/process.h"
#include "qc/accumulator.h"
#include "qc/json_report.h"
#include "qc/raw_feed.h"
#include "qc/report_files.h"
#include "qc/text_summary.h"
#include "qc_stream_input.h"
#include "rawfiles/input_kind.h"
#include "replacing_file.h"
#include "rinex_command.h"
#include "stop_signals.h"

// The parser keeps references to the members of options_ and fills them while parsing, so this
// object must stay at the same address from here until the command line has been parsed.
Qc_Command::Qc_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "qc",
        "Check the quality of a session: span, gaps, observations above the mask, cycle "
        "slips, multipath, signal strength, clock and position.\n"
        "Example: ashtech qc --model z12 --plots qc/ --json qc.json day.bin");
    option_values::Add_Input_Options(
        *command_, options_.files, options_.recursive, options_.model, options_.week_ref,
        "recorded streams (read as one stream), B files or folders of filesets");
    command_->add_flag(
        "-q,--quiet", options_.quiet,
        std::string(option_values::QUIET_HELP) + "; the text report too (with --json or --plots)");
    command_
        ->add_option("--mask", options_.mask_deg, "elevation mask, 0 to 90 degrees (default 10)")
        ->check(option_values::Number(0, 90, "degrees"));
    Add_Observable_Options(*command_, options_.observables);
    command_->add_option("--json", options_.json_path, "write every figure as JSON to FILE")
        ->type_name("FILE");
    command_
        ->add_option("--plots", options_.plots_dir, "write SVG pictures and index.html into DIR")
        ->type_name("DIR");
    command_
        ->add_option("--position", options_.position,
                     "the station's known position X,Y,Z (ECEF, m)")
        ->type_name("X,Y,Z");
}

int Qc_Command::Run() const {
    Qc_Stream_Input input;
    input.plan = rawfiles::Plan_Inputs(options_.files, {options_.recursive, false});
    // Standard output carries the summary.
    if (auto refused =
            Guard_Plan(input.plan, {{"-", options_.json_path}, {}, {}, options_.plots_dir}))
        return *refused;
    // A model given by the user takes precedence; only without one do the receiver names in the
    // inputs count.
    const bool named = options_.model.empty() && input.plan.names_receivers;
    if (options_.model.empty() && !named) {
        std::fprintf(stderr, "ashtech: qc needs --model for receiver streams (choices: %s)\n",
                     Model_Choices());
        return EXIT_USAGE;
    }
    // Here -1 stands for "no model chosen by the user" and skips the lookup; an unknown name gives
    // an empty optional and ends in the usage error below.
    const auto model = named ? std::optional<int>(-1) : Model_Type(options_.model);
    if (!model) {
        std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n", options_.model.c_str(),
                     Model_Choices());
        return EXIT_USAGE;
    }
    input.model_type = *model;
    if (!options_.week_ref.empty()) {
        if (auto bad = option_checks::Week_Reference(options_.week_ref, input.week_reference)) {
            std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
            return EXIT_USAGE;
        }
    }
    qc::Options figures;
    figures.mask_deg = options_.mask_deg;
    if (!options_.position.empty()) {
        std::vector<double> xyz;
        if (auto bad = option_values::Position("--position", options_.position, xyz);
            !bad.empty()) {
            std::fprintf(stderr, "ashtech: %s\n", bad.c_str());
            return EXIT_USAGE;
        }
        // Indexing is sound because Position leaves exactly three values whenever it returns no
        // message.
        figures.position = qc::Ecef{xyz[0], xyz[1], xyz[2]};
    }

    // Signals are caught only from here on, once the options have been accepted; the request is
    // looked at after decoding.
    stop_signals::Catch();
    qc::Session_Accumulator session;
    qc::Raw_Feed feed(session, options_.observables);
    std::string error;
    Qc_Input_Facts facts;
    // The observations reach the session through feed, while report numbers go to it directly
    // through the lambda.
    if (!Decode_Into(
            input, feed, [&session](int number) { session.Add_Report(number); }, error, &facts)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    // Stopped by a signal: no figures from part of the input.
    if (stop_signals::Stop_Requested()) return stop_signals::Exit_Status(EXIT_FAILED);
    // The antenna height comes from the inputs, so it can be filled in only after decoding and
    // must be set before Finish computes the report.
    figures.antenna_height_m = facts.antenna_height_m;
    const qc::Session_Report report = session.Finish(figures);
    // Checked before anything is written, so inputs without epochs leave existing JSON and picture
    // files untouched.
    if (report.epochs_present == 0) {
        std::string names;
        for (const std::string& file : options_.files)
            names += (names.empty() ? "" : ", ") + input_files::Display_Name(file);
        std::fprintf(stderr, "ashtech: no receiver data found in %s\n", names.c_str());
        return EXIT_FAILED;
    }
    // Quiet drops the text only when JSON or pictures are asked for; on its own it would leave the
    // run without any result, so the summary is printed anyway.
    if (!options_.quiet || (options_.json_path.empty() && options_.plots_dir.empty())) {
        std::fputs(qc::Text_Summary(report).c_str(), stdout);
        std::fflush(stdout);
    }
    // A failed JSON file does not stop the pictures from being tried; either failure makes the
    // exit status EXIT_FAILED.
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
