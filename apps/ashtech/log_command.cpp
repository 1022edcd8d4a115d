// ashtech log: drives a real receiver through the module and prints its
// records until Ctrl-C or SIGTERM, then stops the receiver cleanly.
#include <cstdio>
#include <memory>

#include "commands.h"
#include "decode/ashtech/ashtech.h"
#include "gps_calendar.h"
#include "message_counts.h"
#include "platform/clock.h"
#include "platform/ports/serial_port.h"
#include "platform/ports/tcp_port.h"
#include "platform/process.h"
#include "recording_setup.h"
#include "run_ending.h"

int Run_Log(const Log_Options& options) {
    std::unique_ptr<Line_Port> port;
    if (!options.serial.empty())
        port = std::make_unique<Serial_Port>(options.serial);
    else
        port = std::make_unique<Tcp_Port>(options.tcp);
    if (!port->Open()) {
        std::fprintf(stderr, "ashtech: cannot open %s\n",
                     options.serial.empty() ? options.tcp.c_str() : options.serial.c_str());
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
    platform::Catch_Stop_Signals();

    DecoderSettings settings;
    settings.port = port.get();
    settings.source = port.get();
    settings.caption = "ashtech log";
    settings.model_type = options.model_type;
    raw->Init(&settings);
    Decoder* decoder = raw->GetDecoder();
    auto* ashtech = static_cast<Ashtech*>(decoder);
    if (!ashtech || ashtech->port_letter == ' ' || port->Line_Lost()) {
        std::fprintf(stderr, "ashtech: the receiver on %s could not be started\n",
                     port->Describe().c_str());
        raw->Stop();
        raw->Destroy();
        session.Close();
        session.Finish_Output(true);
        return EXIT_FAILED;
    }
    ashtech->Set_Week_Reference(
        options.week_reference.value_or(gps_calendar::Week_Of_Unix_Time(platform::Wall_Now())));
    if (!options.recording.directory.empty()) session.Watch_Recording(options.recording.directory);
    const bool recording_failed =
        !options.recording.directory.empty() &&
        !recording_setup::Start(*ashtech, options.recording, options.recording.site, error);
    if (recording_failed) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        platform::Request_Stop();
    }
    raw->Connect(&session.Target());
    if (options.interval_s) raw->SetSampleInterval(*options.interval_s);
    if (options.elevation_deg) raw->SetElevationMask(*options.elevation_deg, 0);
    if (!options.session.quiet)
        std::fprintf(stderr, "logging %s (%s); Ctrl-C stops\n", port->Describe().c_str(),
                     decoder->GetName());

    while (!platform::Stop_Requested() && !port->Finished()) platform::Sleep_Ms(100);

    // The stop lines go out while the port is still the decoder's.
    const bool stopped = decoder->Stop();
    session.Flush();
    session.Summary().Set_Bytes(port->Bytes_Read());
    Record_Message_Counts(*ashtech, session.Summary());
    raw->Stop();
    raw->Destroy();
    port->Stop();
    session.Close();
    // A stop signal is the normal end of logging: the output is kept.
    int status = End_Run(session, options.session, Run_Ending{{}, options.model_name, "", false});
    if (!stopped || port->Line_Lost()) {
        std::fprintf(stderr, "ashtech: the receiver on %s could not be stopped\n",
                     port->Describe().c_str());
        status = EXIT_FAILED;
    }
    return recording_failed ? EXIT_FAILED : status;
}
