// ashtech rinex: recorded streams through the module's decoder into RINEX.
#include "rinex_command.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "batch_child.h"
#include "batch_places.h"
#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "input_files.h"
#include "option_checks.h"
#include "platform/child_process.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "raw_inputs.h"
#include "rawfiles/raw_input.h"
#include "stop_signals.h"

namespace {

// For failures once the options have been accepted; wrong options return EXIT_USAGE instead. It
// only prints and yields the status, so a caller has to release its own decoder first.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ashtech: %s\n", message.c_str());
    return EXIT_FAILED;
}

}  // namespace

namespace {

// What a fileset's S file and B header tell the RINEX header, where the
// command line does not say it.
void Take_Site_Information(const rawfiles::Prepared_Input& input,
                           const Rinex_Command_Options& options, rinex::Options& writer) {
    rinex::Header_Info& header = writer.header;
    // The files of a fileset are named after its B file's site, as the
    // archive knows it.
    // A fileset's daily files carry its session letter, so that the sessions
    // of one day keep files of their own.
    if (!input.pieces.empty() && input.pieces.front().is_fileset &&
        input.pieces.front().set.named) {
        const rawfiles::Raw_File_Name& name = input.pieces.front().set.name;
        if (header.site.empty()) header.site = name.site;
        // Only 'A' to 'X' are turned into lower case, so session 'C' gives 'c'. Any other session
        // character, or an input of several pieces, leaves writer.session as it was.
        if (name.session >= 'A' && name.session <= 'X' && input.pieces.size() == 1)
            writer.session = static_cast<char>(name.session - 'A' + 'a');
    }
    if (input.site) {
        const rawfiles::Site_Information& site = *input.site;
        const std::optional<double> mean = site.Mean_Antenna_Height();
        // A height from the command line wins, and then the comment line is left out too, since
        // the mean it speaks of is not used.
        if (mean && !options.antenna_height_given) {
            header.antenna_height = *mean;
            // Room for 80 characters and the terminating null; snprintf cuts anything longer.
            // Heights of 1.5 and 1.6 m make a line of 59 characters, which fits the 60 columns of
            // a RINEX comment. When one of the two heights is absent, the mean stands in for it.
            char line[81];
            std::snprintf(line, sizeof line,
                          "ANT HEIGHT BEFORE %.4f AFTER %.4f M (S FILE), MEAN USED",
                          site.before.antenna_height.value_or(*mean),
                          site.after.antenna_height.value_or(*mean));
            header.comments.push_back(line);
        }
        // The receiver's type and firmware are each filled only while still empty, so a value that
        // is already in the header is kept.
        if (header.receiver_type.empty() && !site.receiver_type.empty())
            header.receiver_type = Receiver_Name(site.receiver_type);
        if (header.receiver_firmware.empty() && !site.nav_version.empty())
            header.receiver_firmware = site.nav_version;
    }
}

// Every fileset of the inputs converted on its own by a child process,
// several at a time, with a summary table.
int Run_Rinex_Batch(const Rinex_Command_Options& options, const rawfiles::Input_Plan& plan,
                    std::optional<int> week) {
    namespace fs = std::filesystem;
    std::vector<rawfiles::Fileset> sets;
    std::vector<std::string> places;
    if (auto refused = batch::Filesets_Of(plan, options.shard, sets, places)) return *refused;
    // Built before the sets are moved into batch::Run below, because sets holds nothing dependable
    // after that. The conversions look their place up by the path of the B file.
    const std::map<std::string, std::string> place_of = batch::Place_Of_Each(sets, places);
    const fs::path out_dir(options.rinex.directory);
    batch::Options run;
    run.jobs = options.jobs;
    run.show_progress = !options.quiet && platform::Stderr_Is_Terminal();
    // Each call converts one fileset in a child process. The lambda refers to locals of this
    // function by reference, so they must live until Run returns, and place_of is only read inside
    // it.
    const batch::Result result = batch::Run(
        std::move(sets),
        [&](const rawfiles::Fileset& set, unsigned) {  // a conversion of one thread
            // A place of "a/b" puts the RINEX files into OUT/a and the log into OUT/a/b.log. The
            // folder is made first because the log lies in it as well.
            const fs::path place(place_of.at(set.b));
            const fs::path folder = out_dir / place.parent_path();
            std::error_code ec;
            fs::create_directories(folder, ec);  // the child says it when it cannot write there
            std::vector<std::string> args = {platform::Executable_Path(), "rinex"};
            // The forwarded options hold neither output, inputs, --jobs, --shard nor --recursive,
            // so the child is given exactly one -o and one B file and is not asked for a batch
            // again.
            args.insert(args.end(), options.forwarded.begin(), options.forwarded.end());
            args.insert(args.end(), {"-o", folder.string(), set.b});
            const std::string log = (out_dir / (place.string() + ".log")).string();
            return batch::Run_Child_For(set, week, args, log, "", true);
        },
        run);
    // With --quiet the table still appears when a fileset failed.
    if (!options.quiet || result.Any_Failed())
        std::fputs(batch::Summary_Table(result).c_str(), stderr);
    return stop_signals::Exit_Status(result.Any_Failed() ? EXIT_FAILED : EXIT_OK);
}

}  // namespace

// Checks the plan, model, week, settings and output folder in turn before any decoding, so that a
// mistake in the options costs no conversion time. A batch then goes to child processes; otherwise
// one input runs through one decoder into a Rinex_Output. The settings in options are changed on
// the way: resolved first, then filled from the fileset's own files.
int Run_Rinex(Rinex_Command_Options& options) {
    rawfiles::Plan_Options planning;
    planning.recursive = options.recursive;
    planning.batch_asked = options.jobs > 0 || !options.shard.empty() || options.recursive;
    const rawfiles::Input_Plan plan = rawfiles::Plan_Inputs(options.files, planning);
    if (auto refused = Guard_Plan(plan, {{}, {}, options.rinex.directory, {}})) return *refused;
    stop_signals::Catch();
    std::optional<int> model;
    if (!options.model.empty()) {
        model = Model_Type(options.model);
        if (!model) {
            std::fprintf(stderr, "ashtech: unknown model '%s' (choices: %s)\n",
                         options.model.c_str(), Model_Choices());
            return EXIT_USAGE;
        }
    } else if (!plan.names_receivers) {
        std::fprintf(stderr, "ashtech: rinex needs --model for streams (choices: %s)\n",
                     Model_Choices());
        return EXIT_USAGE;
    }
    std::optional<int> week;
    if (auto bad = option_checks::Week_Reference(options.week_ref, week)) {
        std::fprintf(stderr, "ashtech: %s\n", bad->c_str());
        return EXIT_USAGE;
    }
    std::string error;
    if (!Resolve_Rinex_Settings(options.rinex, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    if (!Writable_Folder(options.rinex.directory, error)) return Fail(error);

    // Folders, several filesets, or a batch asked for: each fileset on its own.
    if (plan.batch) return Run_Rinex_Batch(options, plan, week);

    // The session's own output is discarded; the RINEX writer takes its data straight from the
    // decoder as a raw sink.
    Session_Options session_options;
    session_options.quiet = true;
    session_options.output_path = "/dev/null";
    Module_Session session(session_options);
    if (!session.Open(error)) return Fail(error);
    std::optional<rawfiles::Prepared_Input> input = raw_inputs::Open(plan, week);
    if (!input) {
        session.Close();
        return EXIT_FAILED;
    }
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) return Fail("the module made no decoder");
    // -1 is passed on when no --model was given, which the check above permits only for inputs
    // that name their receivers.
    raw->InitDirect(input->source.get(), nullptr, raw_inputs::Model_For(*input, model.value_or(-1)),
                    0, false, CString(""));
    Ashtech_Controls* ashtech = Ashtech_Controls_Of(raw);
    if (!ashtech) {
        raw->Destroy();
        return Fail("no decoder for the model");
    }
    if (week) ashtech->Set_Week_Reference(*week);
    rawfiles::Set_Up_Decoder(*ashtech, *input, week);
    // Must come before the Rinex_Output is made, which hands these settings to its writer on
    // construction.
    Take_Site_Information(*input, options, options.rinex.writer);
    bool ok = false;
    // Attached before the source starts, so that the writer misses nothing from the beginning of
    // the stream.
    auto output = std::make_unique<Rinex_Output>(options.rinex, *ashtech, error, ok);
    if (!ok) {
        raw->Destroy();
        return Fail(error);
    }
    input->source->Work();
    // Waits in steps of 0.2 s, so that a stop signal is noticed while the source is still running.
    // What was converted up to then is still finished below.
    while (!input->source->Wait_Finished(0.2))
        if (stop_signals::Stop_Requested()) break;

    // Finish takes the writer off the decoder, so it has to run before the decoder is destroyed.
    // The counts are read before output.reset() deletes the writer. The destructor calls Finish
    // once more, but by then the writer is detached and the destroyed decoder is not touched.
    const bool written = output->Finish(options.quiet ? nullptr : stdout, error);
    const int epochs_received = output->Writer().Epochs_Received();
    const int epochs_written = output->Writer().Epochs_Written();
    raw->Stop();
    raw->Destroy();
    input->source.reset();
    output.reset();
    session.Close();
    if (!written) return Fail(error);
    // Asked before the epoch count, so that a run stopped before its first epoch is not reported
    // as an input without epochs. A write error, tested first, outranks both.
    if (stop_signals::Stop_Requested()) return stop_signals::Exit_Status(EXIT_OK);
    // With no epoch received the stream gave nothing usable; with 100 received and none written,
    // the time window or the lack of satellites left them out.
    if (epochs_written == 0)
        return Fail(epochs_received == 0
                        ? "no observation file: no epoch with a known GPS week in the input "
                          "(is --model right? old receivers need --week-ref)"
                        : "no observation file: no epoch with satellites in the time window");
    // The count a batch's table shows: what the observation file holds.
    if (!options.quiet) std::fprintf(stderr, "epochs:          %d\n", epochs_written);
    return EXIT_OK;
}
