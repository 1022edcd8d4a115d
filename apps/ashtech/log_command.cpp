// ashtech log: drives a real receiver through the module and prints its
// records until Ctrl-C or SIGTERM, then stops the receiver cleanly.
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "message_counts.h"
#include "platform/clock.h"
#include "platform/kernel/reports.h"
#include "platform/ports/serial_port.h"
#include "platform/ports/tcp_port.h"
#include "platform/process.h"
#include "recording_setup.h"
#include "rtcm_service.h"
#include "run_ending.h"
#include "site_files.h"
#include "start_wait.h"
#include "stop_signals.h"

// The line is opened first, then the session and the decoder, and the receiver must answer before
// recording, RINEX, RTCM and its own settings are set up. After the loop the receiver is told to
// stop while the port is still in use, results are read from the decoder, and then decoder, port
// and session are closed in that order.
int Run_Log(const Log_Options& options) {
    std::unique_ptr<Line_Port> port;
    if (!options.serial.empty())
        port = std::make_unique<Serial_Port>(options.serial);
    else
        port = std::make_unique<Tcp_Port>(options.tcp);
    // The port's own report of a failed open becomes the program's one line.
    Collecting_Report_Sink opening;
    bool opened = false;
    {
        // The sink is in force only inside this block, so it collects what Open reports and
        // nothing later.
        Scoped_Report_Sink scope(opening);
        opened = port->Open();
    }
    if (!opened) {
        std::string why = "the line could not be opened";
        // If several such reports came, the last one's second argument is the reason shown;
        // without one the general text stays.
        for (const Report& report : opening.With_Number(5500))
            if (report.args.size() >= 2) why = report.args[1];
        std::fprintf(stderr, "ashtech: cannot open %s: %s\n",
                     options.serial.empty() ? options.tcp.c_str() : options.serial.c_str(),
                     why.c_str());
        return EXIT_FAILED;
    }
    Module_Session session(options.session);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) return EXIT_FAILED;
    // main leaves the signals alone for this command; from here on a stop is a request that the
    // code below asks for with Stop_Requested.
    platform::Catch_Stop_Signals();

    // Taken before Init, so the time Init spends counts towards the timeout.
    const double start_deadline = platform::System_Clock().Monotonic() + options.start_timeout_s;
    DecoderSettings settings;
    settings.port = port.get();
    settings.source = port.get();
    settings.caption = "ashtech log";
    settings.model_type = options.model_type;
    raw->Init(&settings);
    Ashtech_Controls* ashtech = Ashtech_Controls_Of(raw);
    std::string why;
    // The null test has to come first, since the wait uses ashtech. A lost line is reported at
    // once instead of after the full timeout.
    if (!ashtech)
        why = "no decoder for the model";
    else if (port->Line_Lost())
        why = "the line was lost";
    else if (!start_wait::Wait_For_Answer(*ashtech, start_deadline))
        why = fmt::format("no reply within {} s", options.start_timeout_s);
    // A stop request during the wait also leaves a reason in why. That is no failure of the
    // receiver, so no message is printed and stop_signals supplies the exit status.
    const bool stopped_waiting = !why.empty() && platform::Stop_Requested();
    if (!why.empty()) {
        if (!stopped_waiting)
            std::fprintf(stderr, "ashtech: the receiver on %s could not be started: %s\n",
                         port->Describe().c_str(), why.c_str());
        raw->Stop();
        raw->Destroy();
        session.Close();
        session.Finish_Output(true);
        return stopped_waiting ? stop_signals::Exit_Status(EXIT_FAILED) : EXIT_FAILED;
    }
    ashtech->Set_Week_Reference(
        options.week_reference.value_or(gps_calendar::Week_Of_Unix_Time(platform::Wall_Now())));
    if (!options.recording.directory.empty()) session.Watch_Recording(options.recording.directory);
    const bool recording_failed =
        !options.recording.directory.empty() &&
        !recording_setup::Start(*ashtech, options.recording, options.recording.site, error);
    // The receiver is already running, so a failed recording does not return here: the stop
    // request makes the loop below end at once, and the usual closing steps still stop the
    // receiver.
    if (recording_failed) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        platform::Request_Stop();
    }
    if (options.receiver_speed) {
        // Over a network bridge only the receiver's side changes.
        const unsigned long speed = *options.receiver_speed;
        // A line with a speed of its own goes through Set_Speed; otherwise just the receiver's
        // port is switched. A refusal is reported and logging goes on.
        const bool switched = ashtech->Line_Has_Own_Speed() ? ashtech->Set_Speed(speed)
                                                            : ashtech->Set_Receiver_Speed(speed);
        if (!switched)
            std::fprintf(stderr, "ashtech: the receiver's port was not switched to %lu baud\n",
                         speed);
    }
    auto rinex = Start_Rinex_Output(options.rinex, *ashtech, error);
    if (!rinex && !options.rinex.directory.empty())
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    auto rtcm = Start_Rtcm_Service(options.rtcm, *ashtech, error);
    // Null is normal when no RTCM URL was given; with one it means the service did not start.
    const bool rtcm_failed = !rtcm && !options.rtcm.urls.empty();
    if (rtcm_failed) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        platform::Request_Stop();
    }
    raw->Connect(&session.Target());
    if (options.interval_s) raw->SetSampleInterval(*options.interval_s);
    if (options.elevation_deg) raw->SetElevationMask(*options.elevation_deg, 0);
    if (!options.session.quiet)
        std::fprintf(stderr, "logging %s (%s); Ctrl-C stops\n", port->Describe().c_str(),
                     ashtech->Decoder_Name());

    while (!platform::Stop_Requested() && !port->Finished()) platform::Sleep_Ms(100);

    // The stop lines go out while the port is still the decoder's.
    const bool stopped = ashtech->Stop_Receiver();
    // Bytes, message counts and the RINEX and RTCM results are settled before Destroy ends the
    // object behind ashtech.
    session.Flush();
    session.Summary().Set_Bytes(port->Bytes_Read());
    Record_Message_Counts(*ashtech, session.Summary());
    const bool rinex_written = Finish_Rinex_Output(rinex, options.session.quiet);
    // Having no service counts as written; otherwise Finish gives the verdict and the text for the
    // message.
    const bool rtcm_written = !rtcm || rtcm->Finish(error);
    if (!rtcm_written) std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    raw->Stop();
    raw->Destroy();
    // The decoder was lent the port as plain pointers, so the port is stopped after the decoder is
    // gone.
    port->Stop();
    session.Close();
    const bool site_files_written =
        site_files::Write_Beside(session.Recorded_B_Files(), options.recording.antenna_height);
    // A stop signal is the normal end of logging: the output is kept.
    int status = End_Run(session, options.session, Run_Ending{{}, options.model_name, "", false});
    // A receiver left running or a lost line outweighs whatever End_Run returned.
    if (!stopped || port->Line_Lost()) {
        std::fprintf(stderr, "ashtech: the receiver on %s could not be stopped\n",
                     port->Describe().c_str());
        status = EXIT_FAILED;
    }
    // Failures that only asked for a stop earlier show up here in the exit status.
    return recording_failed || !rinex_written || !site_files_written || rtcm_failed || !rtcm_written
               ? EXIT_FAILED
               : status;
}
